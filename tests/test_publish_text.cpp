// The texts of publishing: the broker URL, a row's JSON, the password file.
#include "broker_url.h"
#include "password_file.h"
#include "row_json.h"
#include "temporary_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using veltar::publish::ParseBrokerUrl;

TEST(BrokerUrl, ReadsSchemeHostPortAndPrefix)
{
    struct Case
    {
        const char *text;
        bool tls;
        const char *host;
        int port;
        const char *prefix;
    };
    const Case cases[] = {
        {"mqtt://127.0.0.1/lab/bench1", false, "127.0.0.1", 1883, "lab/bench1"},
        {"mqtts://broker.lab/bench3", true, "broker.lab", 8883, "bench3"},
        {"mqtt://broker.lab:1884/a", false, "broker.lab", 1884, "a"},
        {"mqtts://broker-2.lab:65535/a/b/c", true, "broker-2.lab", 65535, "a/b/c"},
        {"mqtt://[::1]/x", false, "::1", 1883, "x"},
        {"mqtt://[fe80::1]:1000/x y", false, "fe80::1", 1000, "x y"},
        {"mqtt://h/стенд", false, "h", 1883, "стенд"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const auto url = ParseBrokerUrl(c.text);
        ASSERT_TRUE(url) << url.Message();
        EXPECT_EQ(url->tls, c.tls);
        EXPECT_EQ(url->host, c.host);
        EXPECT_EQ(url->port, c.port);
        EXPECT_EQ(url->prefix, c.prefix);
    }
    EXPECT_EQ(
        ParseBrokerUrl("mqtt://127.0.0.1/lab/bench1")->Text(), "mqtt://127.0.0.1:1883/lab/bench1");
    EXPECT_EQ(ParseBrokerUrl("mqtts://[::1]:9/x")->Text(), "mqtts://[::1]:9/x");
}

TEST(BrokerUrl, RefusesWhatIsNotOneInOneLine)
{
    struct Case
    {
        const char *text;
        const char *says;
    };
    const Case cases[] = {
        {"", "scheme"},
        {"tcp://host/x", "scheme"},
        {"MQTT://host/x", "scheme"},
        {"mqtt://host", "prefix"},
        {"mqtt://host/", "prefix"},
        {"mqtt:///x", "host is missing"},
        {"mqtt://host:/x", "port is empty"},
        {"mqtt://host:0/x", "1 to 65535"},
        {"mqtt://host:65536/x", "1 to 65535"},
        {"mqtt://host:12a/x", "1 to 65535"},
        {"mqtt://host:-1/x", "1 to 65535"},
        {"mqtt://ho st/x", "host name"},
        {"mqtt://[::1/x", "closing"},
        {"mqtt://[::1]x/x", "PORT"},
        {"mqtt://[zz]/x", "IPv6"},
        {"mqtt://user:secret@host/x", "does not belong in the URL"},
        {"mqtt://user@host/x", "does not belong in the URL"},
        {"mqtt://host/lab/", "end with"},
        {"mqtt://host/lab/+", "wildcards"},
        {"mqtt://host/lab/#", "wildcards"},
        {"mqtt://host/lab\nx", "control"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const auto url = ParseBrokerUrl(c.text);
        ASSERT_FALSE(url);
        EXPECT_NE(url.Message().find(c.says), std::string::npos) << url.Message();
        EXPECT_EQ(url.Message().find('\n'), std::string::npos);
    }
    const std::string longPrefix = "mqtt://host/" + std::string(5000, 'a');
    EXPECT_FALSE(ParseBrokerUrl(longPrefix));
}

TEST(RowJson, FollowsTheHeaderWithTheCsvText)
{
    const veltar::publish::RowJson json(
        "time_utc,elapsed_s,ch1_V,ch1_code,ch2_V,ch2_code,temp_C,config,status,message");
    const std::vector<std::string> ok {"2026-12-17T09:26:53.512Z", "0.500", "1.234500000",
        "0x3F7AF1", "-0.000012345", "0x800001", "23.0", "0x020700", "ok", ""};
    EXPECT_EQ(json.Format(ok),
        R"({"time_utc":"2026-12-17T09:26:53.512Z","elapsed_s":0.500,"ch1_V":1.234500000,)"
        R"("ch1_code":"0x3F7AF1","ch2_V":-0.000012345,"ch2_code":"0x800001","temp_C":23.0,)"
        R"("config":"0x020700","status":"ok","message":null})");
    const std::vector<std::string> noLink {"2026-12-17T09:26:54.012Z", "1.000", "", "", "", "", "",
        "0x020700", "no_link", "Нет связи с \"устройством\"\\"};
    EXPECT_EQ(json.Format(noLink),
        R"({"time_utc":"2026-12-17T09:26:54.012Z","elapsed_s":1.000,"ch1_V":null,)"
        R"("ch1_code":null,"ch2_V":null,"ch2_code":null,"temp_C":null,"config":"0x020700",)"
        R"("status":"no_link","message":"Нет связи с \"устройством\"\\"})");
}

TEST(RowJson, KeepsAnOlderHeaderAndNeverWritesABadNumber)
{
    const veltar::publish::RowJson json("time_utc,elapsed_s,ch1_V,status,message");
    EXPECT_EQ(json.Columns().size(), 5u);
    // A numeric column whose text is not a JSON number stays a string; a
    // control character is escaped; a missing field is null.
    const std::vector<std::string> fields {"t", ".5", "1e", "x\ty\x01"};
    EXPECT_EQ(json.Format(fields),
        R"({"time_utc":"t","elapsed_s":".5","ch1_V":"1e","status":"x\ty\u0001","message":null})");
}

TEST(RowJson, KnowsAJsonNumber)
{
    for (const char *number : {"0", "-0", "0.000", "23.0", "1.234500000", "-12", "1e5", "1.5E-3"})
        EXPECT_TRUE(veltar::publish::IsJsonNumber(number)) << number;
    for (const char *other : {"", "-", "+1", "01", ".5", "5.", "1e", "1e+", "0x10", "NaN", "1 "})
        EXPECT_FALSE(veltar::publish::IsJsonNumber(other)) << other;
}

TEST(PasswordFile, IsItsFirstLineWithoutTheLineEnd)
{
    TemporaryFolder folder;
    struct Case
    {
        const char *bytes;
        const char *password;
    };
    const Case cases[] = {
        {"secret", "secret"},
        {"secret\n", "secret"},
        {"secret\r\n", "secret"},
        {"se cret \nsecond line\n", "se cret "},
        {"secret\n\n", "secret"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bytes);
        TemporaryFolder::WriteBytes(folder / "password", c.bytes);
        const auto password = veltar::publish::ReadPasswordFile(folder / "password");
        ASSERT_TRUE(password) << password.Message();
        EXPECT_EQ(*password, c.password);
    }
    for (const char *empty : {"", "\n", "\r\nsecret\n"}) {
        TemporaryFolder::WriteBytes(folder / "password", empty);
        EXPECT_FALSE(veltar::publish::ReadPasswordFile(folder / "password"));
    }
    TemporaryFolder::WriteBytes(folder / "password", std::string(5000, 'x'));
    EXPECT_FALSE(veltar::publish::ReadPasswordFile(folder / "password"));
    const auto missing = veltar::publish::ReadPasswordFile(folder / "absent");
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.Message().find("cannot be read"), std::string::npos);
}

} // namespace
