// SPDX-License-Identifier: GPL-2.0-or-later
// Reading of a number from text as the settings and the device database need it: an optional
// sign, then "$" hexadecimal, "%" binary or decimal digits, up to the first other character.
#pragma once
#include <cstdint>
#include <string_view>

namespace vorlax {

// Leading spaces and tabs are skipped; no digits give 0. A result too large for 64 bits wraps
// around instead of being undefined.
int64_t ReadNumber(std::string_view text);

}  // namespace vorlax
