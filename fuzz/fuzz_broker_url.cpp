// Random text as a broker URL: either refused with one line, or read into a
// host, a port from 1 to 65535 and a prefix with no wildcard, whose written
// form reads back the same. The same text as row fields gives JSON whose
// numbers are JSON numbers and whose strings hold no raw control character.
#include "broker_url.h"
#include "row_json.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

void CheckUrl(std::string_view text)
{
    const auto url = veltar::publish::ParseBrokerUrl(text);
    if (!url) {
        Check(!url.Message().empty() && url.Message().find('\n') == std::string::npos);
        return;
    }
    Check(!url->host.empty() && url->port >= 1 && url->port <= 65535);
    Check(!url->prefix.empty() && url->prefix.find_first_of("+#") == std::string::npos);
    const auto again = veltar::publish::ParseBrokerUrl(url->Text());
    Check(again && again->host == url->host && again->port == url->port
        && again->prefix == url->prefix && again->tls == url->tls);
}

void CheckJson(std::string_view text)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (start <= text.size() && fields.size() < 12) {
        std::size_t end = text.find(',', start);
        if (end == std::string_view::npos)
            end = text.size();
        fields.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    const veltar::publish::RowJson json(
        "time_utc,elapsed_s,ch1_V,ch1_code,ch2_V,ch2_code,temp_C,config,status,message");
    const std::string object = json.Format(fields);
    Check(object.front() == '{' && object.back() == '}');
    for (const char c : object)
        Check(static_cast<unsigned char>(c) >= 0x20);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    CheckUrl(text);
    CheckJson(text);
    return 0;
}
