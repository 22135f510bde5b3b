#pragma once

#include <string>

namespace veltar::recorder {

// A recording's file that the writer left alone because it exists gets
// veltar-log's way out added: the options that append to it or replace it.
// Any other message comes back as it is.
std::string WithExistingFileAdvice(std::string message);

} // namespace veltar::recorder
