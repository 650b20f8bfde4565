// SPDX-License-Identifier: GPL-2.0-or-later
// Writing a whole file that the user chose (the console saved as text): the content goes into a
// new file beside it, which is then renamed over the name, so that a failure leaves the old file
// as it was and a link planted at the name is replaced, never written through.
#pragma once
#include <string>
#include <string_view>

namespace vorlax {

// Writes `content` as the file `system_path` (the system's encoding), replacing one that is
// there. False, with the system's reason in `error`, when it cannot be written.
bool ReplaceFileContent(const std::string& system_path, std::string_view content,
                        std::string& error);

}  // namespace vorlax
