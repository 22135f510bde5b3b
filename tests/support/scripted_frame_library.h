#pragma once

#include "frame_library.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace veltar::testing {

// A frame library whose every answer a test scripts in advance, and which
// records every call made to it, in order.
class ScriptedFrameLibrary final : public FrameLibrary
{
public:
    struct Reply
    {
        bool received = true; // false: the receive fails and leaves everything untouched
        std::uint8_t h1 = 0;
        std::uint8_t h2 = 0;
        std::uint8_t h3 = 0;
        std::vector<std::uint8_t> payload;
    };

    struct Call
    {
        std::string op; // "AccessCOM", "OpenCOM", "CloseCOM", "PurgeCOM", "TxFrame", "RxFrame",
                        // "PortStateCOM"
        std::string name; // AccessCOM, OpenCOM, PortStateCOM
        int number = 0; // OpenCOM: baud; TxFrame: command; RxFrame: wait
        std::vector<std::uint8_t> payload; // TxFrame: the bytes sent
        int address = 0; // TxFrame: the address the frame went to
    };

    // A reply from the unit echoing `cmd` with `payload`.
    static Reply Answer(std::uint8_t cmd, std::vector<std::uint8_t> payload)
    {
        const auto len = static_cast<std::uint8_t>(payload.size());
        return Reply {true, 0, cmd, len, std::move(payload)};
    }
    static Reply Silence() { return Reply {false, 0, 0, 0, {}}; }

    // Scripts, consumed front first. An empty send script sends fine; an
    // empty reply script asks `responder` (when set) and else stays silent.
    std::deque<bool> sendResults;
    std::deque<Reply> replies;
    std::function<Reply(std::uint8_t cmd, const std::vector<std::uint8_t> &payload)> responder;
    std::map<std::string, bool> accessible; // AccessCOM answers; false when absent
    // PortStateCOM answers; when absent, Openable for an accessible port and
    // Absent for any other.
    std::map<std::string, PortState> portStates;
    std::map<std::string, bool> openable; // OpenCOM answers; true when absent

    std::vector<Call> calls;
    std::string openPort; // the port OpenCOM opened last, empty after CloseCOM

    std::vector<std::uint8_t> CommandsSent() const
    {
        std::vector<std::uint8_t> sent;
        for (const Call &call : calls) {
            if (call.op == "TxFrame")
                sent.push_back(static_cast<std::uint8_t>(call.number));
        }
        return sent;
    }
    std::vector<std::string> Ops() const
    {
        std::vector<std::string> ops;
        for (const Call &call : calls)
            ops.push_back(call.op);
        return ops;
    }

    bool AccessCOM(const char *name) override
    {
        calls.push_back({"AccessCOM", name, 0, {}});
        const auto it = accessible.find(name);
        return it != accessible.end() && it->second;
    }
    PortState PortStateCOM(const char *name) override
    {
        calls.push_back({"PortStateCOM", name, 0, {}});
        const auto it = portStates.find(name);
        if (it != portStates.end())
            return it->second;
        const auto open = accessible.find(name);
        return open != accessible.end() && open->second ? PortState::Openable : PortState::Absent;
    }
    bool OpenCOM(const char *name, int baud) override
    {
        calls.push_back({"OpenCOM", name, baud, {}});
        const auto it = openable.find(name);
        const bool ok = it == openable.end() || it->second;
        openPort = ok ? name : "";
        return ok;
    }
    void CloseCOM() override
    {
        calls.push_back({"CloseCOM", {}, 0, {}});
        openPort.clear();
    }
    void PurgeCOM() override { calls.push_back({"PurgeCOM", {}, 0, {}}); }
    bool TxFrame(
        std::uint8_t addr, std::uint8_t cmd, std::uint8_t len, const std::uint8_t *data) override
    {
        std::vector<std::uint8_t> payload(data, data + len);
        calls.push_back({"TxFrame", {}, cmd, payload, addr});
        lastCommand_ = cmd;
        lastPayload_ = payload;
        if (sendResults.empty())
            return true;
        const bool ok = sendResults.front();
        sendResults.pop_front();
        return ok;
    }
    bool RxFrame(
        int wait, std::uint8_t &h1, std::uint8_t &h2, std::uint8_t &h3, std::uint8_t *data) override
    {
        calls.push_back({"RxFrame", {}, wait, {}});
        Reply reply = Silence();
        if (!replies.empty()) {
            reply = replies.front();
            replies.pop_front();
        } else if (responder) {
            reply = responder(lastCommand_, lastPayload_);
        }
        if (!reply.received)
            return false;
        h1 = reply.h1;
        h2 = reply.h2;
        h3 = reply.h3;
        if (!reply.payload.empty())
            std::memcpy(
                data, reply.payload.data(), std::min<std::size_t>(reply.payload.size(), 16));
        return true;
    }

private:
    std::uint8_t lastCommand_ = 0;
    std::vector<std::uint8_t> lastPayload_;
};

} // namespace veltar::testing
