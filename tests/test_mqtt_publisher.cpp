// The publisher against a real mosquitto broker that each test starts on a
// free port of 127.0.0.1 with its own configuration, persistence folder and,
// where it needs them, password file and certificates.
#include "mosquitto_broker.h"
#include "mqtt_publisher.h"
#include "mqtt_subscriber.h"
#include "silent_listener.h"
#include "temporary_folder.h"
#include "test_certificates.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using veltar::publish::MqttPublisher;
using veltar::publish::PublisherSettings;
using veltar::testing::MosquittoBroker;
using veltar::testing::MqttSubscriber;
using Clock = std::chrono::steady_clock;

// Calls done every 5 ms until it returns true or the limit has passed, and returns false only on
// timeout. The check runs before the deadline test, so done is tried at least once even with a
// zero limit, and a true on the last try still counts.
bool Eventually(const std::function<bool()> &done, std::chrono::milliseconds limit = 10s)
{
    const auto until = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() >= until)
            return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// Builds settings for a plain connection to the loopback broker. The client id comes from the
// prefix, so publishers in different tests use different ids. The wrong-login case appends
// "-wrong" so it never reuses the id of the accepted login.
PublisherSettings Settings(int port, const std::string &prefix)
{
    PublisherSettings settings;
    settings.url.host = "127.0.0.1";
    settings.url.port = port;
    settings.url.prefix = prefix;
    settings.clientId = "veltar-test-" + prefix;
    settings.keepAlive = 5s;
    return settings;
}

// Produces a small JSON row such as {"n":7}, whose number lets the tests check both order and
// gaps.
std::string Row(int n)
{
    return "{\"n\":" + std::to_string(n) + "}";
}

// Half-open range: Rows(15, 25) gives rows 15 through 24, matching the order in which the loops
// call Publish.
std::vector<std::string> Rows(int from, int to)
{
    std::vector<std::string> rows;
    for (int n = from; n < to; ++n)
        rows.push_back(Row(n));
    return rows;
}

using veltar::testing::FirstArrivals;

// Start returns a result that converts to bool and carries Message(). On failure this records a
// non-fatal failure with that message and returns null, so each caller's ASSERT_TRUE on the
// pointer stops the test.
std::unique_ptr<MqttPublisher> StartPublisher(const PublisherSettings &settings)
{
    auto publisher = MqttPublisher::Start(settings);
    EXPECT_TRUE(publisher) << publisher.Message();
    return publisher ? std::move(*publisher) : nullptr;
}

class Publisher : public ::testing::Test
{
protected:
    // Skipping in SetUp keeps the test body from running when no mosquitto program is found.
    void SetUp() override
    {
        if (veltar::testing::MosquittoProgram().empty())
            GTEST_SKIP() << "no mosquitto broker installed";
    }

    // Each test gets its own folder for the broker's configuration and persistence, and for any
    // password file or certificates.
    TemporaryFolder folder;
};

TEST_F(Publisher, EveryRowArrivesInOrderBetweenOnlineAndOffline)
{
    MosquittoBroker broker(folder / "broker");
    ASSERT_TRUE(broker.Start());
    // Subscribing before the publisher starts means the first "online" status and every row can be
    // seen; WaitSubscribed makes sure the subscription is active first.
    MqttSubscriber subscriber(broker.Port(), "lab/bench1/#");
    ASSERT_TRUE(subscriber.WaitSubscribed());

    auto publisher = StartPublisher(Settings(broker.Port(), "lab/bench1"));
    ASSERT_TRUE(publisher);
    publisher->SetInfo(R"({"port":"COM1"})");
    for (int n = 0; n < 300; ++n)
        publisher->Publish(Row(n));
    ASSERT_TRUE(subscriber.WaitUntil([&] { return subscriber.Count("lab/bench1/rows") == 300; }));
    // Comparing the whole list, not just the count, checks that the 300 rows arrived in publish
    // order.
    EXPECT_EQ(subscriber.Payloads("lab/bench1/rows"), Rows(0, 300));
    // Exactly one "online" while running shows the status was published once, not once per row.
    EXPECT_EQ(subscriber.Payloads("lab/bench1/status"), std::vector<std::string> {"online"});
    EXPECT_EQ(subscriber.Last("lab/bench1/info"), R"({"port":"COM1"})");
    publisher->SetInfo(R"({"port":"COM1","identity":"x"})");
    ASSERT_TRUE(subscriber.WaitUntil(
        [&] { return subscriber.Last("lab/bench1/info") == R"({"port":"COM1","identity":"x"})"; }));

    // After Stop, acknowledged equal to published means nothing was left in flight, and connected
    // reads false.
    publisher->Stop();
    const auto counters = publisher->Counters();
    EXPECT_EQ(counters.published, 300);
    EXPECT_EQ(counters.acknowledged, 300);
    EXPECT_EQ(counters.dropped, 0);
    EXPECT_FALSE(counters.connected);
    ASSERT_TRUE(
        subscriber.WaitUntil([&] { return subscriber.Last("lab/bench1/status") == "offline"; }));

    // Status and info stay on the broker for whoever subscribes later.
    MqttSubscriber later(broker.Port(), "lab/bench1/#");
    // The late subscriber receives exactly two messages, the retained status and info; rows are
    // not retained, so they do not reappear.
    ASSERT_TRUE(later.WaitUntil([&] { return later.Messages().size() == 2; }));
    for (const auto &message : later.Messages())
        EXPECT_TRUE(message.retained) << message.topic;
    EXPECT_EQ(later.Last("lab/bench1/status"), "offline");
    EXPECT_EQ(later.Last("lab/bench1/info"), R"({"port":"COM1","identity":"x"})");
}

TEST_F(Publisher, RowsWaitForABrokerThatRestartsAndNoneIsLost)
{
    MosquittoBroker broker(folder / "broker");
    ASSERT_TRUE(broker.Start());
    // A persistent session: the broker keeps the rows for it across the restart.
    auto subscriber
        = std::make_unique<MqttSubscriber>(broker.Port(), "lab/restart/rows", "sub-restart", true);
    ASSERT_TRUE(subscriber->WaitSubscribed());
    auto settings = Settings(broker.Port(), "lab/restart");
    auto publisher = StartPublisher(settings);
    ASSERT_TRUE(publisher);

    for (int n = 0; n < 50; ++n)
        publisher->Publish(Row(n));
    // Waiting for all 50 acknowledgements before stopping the broker keeps those rows out of the
    // queue.
    ASSERT_TRUE(Eventually([&] { return publisher->Counters().acknowledged == 50; }));
    broker.Stop();
    // Publishing only after the disconnect is seen puts rows 50 to 99 in the queue, which is why
    // queued reads exactly 50.
    ASSERT_TRUE(Eventually([&] { return !publisher->Counters().connected; }));
    for (int n = 50; n < 100; ++n)
        publisher->Publish(Row(n));
    EXPECT_EQ(publisher->Counters().queued, 50);
    // While the broker is down, Problem reports something.
    EXPECT_NE(publisher->Problem(), "");
    ASSERT_TRUE(broker.Start());
    for (int n = 100; n < 150; ++n)
        publisher->Publish(Row(n));
    // Across the restart the persistent session may deliver some rows twice. FirstArrivals keeps
    // the first copy of each, so the check is that every row arrives once and in order. The longer
    // 15 s limit allows for reconnecting.
    ASSERT_TRUE(subscriber->WaitUntil(
        [&] { return FirstArrivals(subscriber->Payloads("lab/restart/rows")).size() == 150; },
        15s));
    EXPECT_EQ(FirstArrivals(subscriber->Payloads("lab/restart/rows")), Rows(0, 150));
    publisher->Stop();
    EXPECT_EQ(publisher->Counters().acknowledged, 150);
    EXPECT_EQ(publisher->Counters().dropped, 0);
}

TEST_F(Publisher, PastTheBoundTheOldestAreDroppedAndCounted)
{
    MosquittoBroker broker(folder / "broker");
    ASSERT_TRUE(broker.Start());
    {
        // This inner scope only creates the persistent session "sub-bound" and then disconnects,
        // so the broker holds rows for it later. The broker is then stopped, so the publisher
        // starts without one.
        MqttSubscriber first(broker.Port(), "lab/bound/rows", "sub-bound", true);
        ASSERT_TRUE(first.WaitSubscribed());
    }
    broker.Stop();

    auto settings = Settings(broker.Port(), "lab/bound");
    // With room for 10 rows, 25 publishes drop the oldest 15 and keep rows 15 to 24.
    settings.queueLimit = 10;
    auto publisher = StartPublisher(settings);
    ASSERT_TRUE(publisher);
    for (int n = 0; n < 25; ++n)
        publisher->Publish(Row(n));
    EXPECT_EQ(publisher->Counters().queued, 10);
    EXPECT_EQ(publisher->Counters().dropped, 15);

    ASSERT_TRUE(broker.Start());
    ASSERT_TRUE(Eventually([&] { return publisher->Counters().acknowledged == 10; }));
    // Reconnecting with the same id and the persistent flag collects the 10 rows the broker held
    // for the session: Rows(15, 25), not the first ten.
    MqttSubscriber again(broker.Port(), "lab/bound/rows", "sub-bound", true);
    ASSERT_TRUE(again.WaitUntil([&] { return again.Count("lab/bound/rows") == 10; }));
    EXPECT_EQ(again.Payloads("lab/bound/rows"), Rows(15, 25));
    publisher->Stop();
    EXPECT_EQ(publisher->Counters().dropped, 15);
}

TEST_F(Publisher, ABrokerThatNeverAnswersHoldsUpNothing)
{
    // The listener accepts connections but never answers; a port of 0 means it could not bind.
    veltar::testing::SilentListener silent;
    ASSERT_NE(silent.Port(), 0);
    auto settings = Settings(silent.Port(), "lab/silent");
    // drainLimit bounds how long Stop waits for the queue to empty.
    settings.drainLimit = 500ms;
    auto publisher = StartPublisher(settings);
    ASSERT_TRUE(publisher);
    auto longest = Clock::duration::zero();
    // Each Publish is timed. A longest call under 100 ms shows Publish does not wait on the
    // stalled connection. The 1 ms pause every 100 rows lets the publisher's other work run.
    for (int n = 0; n < 2000; ++n) {
        const auto start = Clock::now();
        publisher->Publish(Row(n));
        longest = std::max(longest, Clock::now() - start);
        if (n % 100 == 0)
            std::this_thread::sleep_for(1ms);
    }
    EXPECT_LT(longest, 100ms);
    // No connection ever completes, so nothing is published. Queued reaching 2000 also shows the
    // default queue limit is not below 2000.
    EXPECT_EQ(publisher->Counters().published, 0);
    EXPECT_EQ(publisher->Counters().queued, 2000);

    const auto start = Clock::now();
    // Stop returns well within 3 s despite the full queue, and it counts all 2000 unsent rows as
    // dropped.
    publisher->Stop();
    EXPECT_LT(Clock::now() - start, 3s);
    EXPECT_EQ(publisher->Counters().dropped, 2000);
}

TEST_F(Publisher, APasswordFromTheRightLoginWorksAWrongOneIsRefused)
{
    const auto passwords = folder / "passwords";
    ASSERT_TRUE(veltar::testing::WriteBrokerPasswordFile(passwords, "bench1", "right horse"));
    MosquittoBroker broker(folder / "broker", veltar::testing::BrokerOptions::Passwords(passwords));
    ASSERT_TRUE(broker.Start());

    auto settings = Settings(broker.Port(), "lab/login");
    settings.user = "bench1";
    settings.password = "right horse";
    auto right = StartPublisher(settings);
    ASSERT_TRUE(right);
    right->Publish(Row(0));
    // An empty Refusal with an acknowledged row shows the correct password was accepted.
    EXPECT_TRUE(Eventually([&] { return right->Counters().acknowledged == 1; }));
    EXPECT_EQ(right->Refusal(), "");
    right->Stop();

    settings.password = "wrong horse";
    settings.clientId += "-wrong";
    auto wrong = StartPublisher(settings);
    ASSERT_TRUE(wrong);
    // Refusal stays empty until the broker rejects the login, so the test waits for text before
    // matching it.
    ASSERT_TRUE(Eventually([&] { return !wrong->Refusal().empty(); }));
    EXPECT_NE(wrong->Refusal().find("refused the login"), std::string::npos) << wrong->Refusal();
    const auto start = Clock::now();
    // Once refused, Stop returns within a second.
    wrong->Stop();
    EXPECT_LT(Clock::now() - start, 1s);
}

class TlsPublisher : public Publisher
{
protected:
    void SetUp() override
    {
        // The base check runs first; returning when skipped avoids making certificates when there
        // is no broker to use them.
        Publisher::SetUp();
        if (IsSkipped())
            return;
        certificates = veltar::testing::MakeTestCertificates(folder.Path());
        if (!certificates.ok)
            GTEST_SKIP() << "openssl cannot make the test's certificates";
    }

    // These settings turn on TLS and trust the test CA, so by default the broker's certificate
    // verifies.
    PublisherSettings TlsSettings(const MosquittoBroker &broker, const std::string &prefix) const
    {
        auto settings = Settings(broker.Port(), prefix);
        settings.url.tls = true;
        settings.caFile = certificates.caCert.string();
        return settings;
    }

    veltar::testing::TestCertificates certificates;
};

TEST_F(TlsPublisher, AVerifiedBrokerWorksAnUnverifiedOneIsRefused)
{
    MosquittoBroker broker(folder / "broker",
        veltar::testing::BrokerOptions::Tls(
            certificates.caCert, certificates.brokerCert, certificates.brokerKey));
    ASSERT_TRUE(broker.Start());
    auto verified = StartPublisher(TlsSettings(broker, "lab/tls"));
    ASSERT_TRUE(verified);
    verified->Publish(Row(0));
    EXPECT_TRUE(Eventually([&] { return verified->Counters().acknowledged == 1; }))
        << verified->Problem();
    verified->Stop();

    auto settings = TlsSettings(broker, "lab/tls-other-ca");
    // The broker's certificate is not signed by this other CA, so verification fails with a
    // refusal.
    settings.caFile = certificates.otherCaCert.string();
    auto otherCa = StartPublisher(settings);
    ASSERT_TRUE(otherCa);
    ASSERT_TRUE(Eventually([&] { return !otherCa->Refusal().empty(); }));
    EXPECT_NE(otherCa->Refusal().find("certificate does not verify"), std::string::npos)
        << otherCa->Refusal();
}

TEST_F(TlsPublisher, ACertificateForAnotherNameIsRefused)
{
    // This certificate is signed by the trusted CA but issued for another name. The refusal
    // carries the same "certificate does not verify" text as the CA mismatch.
    MosquittoBroker broker(folder / "broker",
        veltar::testing::BrokerOptions::Tls(
            certificates.caCert, certificates.wrongNameCert, certificates.wrongNameKey));
    ASSERT_TRUE(broker.Start());
    auto publisher = StartPublisher(TlsSettings(broker, "lab/tls-name"));
    ASSERT_TRUE(publisher);
    ASSERT_TRUE(Eventually([&] { return !publisher->Refusal().empty(); }));
    EXPECT_NE(publisher->Refusal().find("certificate does not verify"), std::string::npos)
        << publisher->Refusal();
}

TEST_F(TlsPublisher, AClientCertificateIsShownWhenTheBrokerRequiresOne)
{
    MosquittoBroker broker(folder / "broker",
        veltar::testing::BrokerOptions::Tls(
            certificates.caCert, certificates.brokerCert, certificates.brokerKey, true));
    ASSERT_TRUE(broker.Start());
    auto settings = TlsSettings(broker, "lab/tls-client");
    // Without this client certificate and key, a broker that requires one would not accept the
    // connection.
    settings.certFile = certificates.clientCert.string();
    settings.keyFile = certificates.clientKey.string();
    auto publisher = StartPublisher(settings);
    ASSERT_TRUE(publisher);
    publisher->Publish(Row(0));
    EXPECT_TRUE(Eventually([&] { return publisher->Counters().acknowledged == 1; }));
}

TEST_F(Publisher, AnUnreadableCaFileFailsAtStart)
{
    // No broker is started: Start itself reports the missing CA file, so the free port is never
    // reached.
    auto settings = Settings(veltar::testing::FreeLoopbackPort(), "lab/x");
    settings.url.tls = true;
    settings.caFile = (folder / "absent.crt").string();
    const auto publisher = MqttPublisher::Start(settings);
    ASSERT_FALSE(publisher);
    EXPECT_NE(publisher.Message().find("cannot be read"), std::string::npos) << publisher.Message();
}

} // namespace
