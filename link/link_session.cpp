/*
 * Members are built in declaration order, so the command set, record, texts and relay exist before
 * the poll cycle takes references to them.
 */
#include "link_session.h"

#include <utility>

namespace veltar {

LinkSession::LinkSession(FrameLibrary &library, std::string decimalSeparator)
    : library_(library)
    , commands_(library)
    , cycle_(commands_, config_, texts_, relay_, std::move(decimalSeparator))
{ }

bool LinkSession::OpenPort(const std::string &name)
{
    return library_.OpenCOM(name.c_str(), PortBaud);
}

void LinkSession::ClosePort()
{
    library_.CloseCOM();
}

} // namespace veltar
