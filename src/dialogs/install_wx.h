// Text crossings of the install dialog's files: the library's UTF-8 texts as labels, and the
// integers kept as client data of the target choices.
#pragma once

#include <wx/control.h>
#include <wx/string.h>

#include <cstdint>
#include <string>

#include "services/text_paths.h"

namespace qv {

// For static texts, which would take "&" as a mnemonic. Package file names need not be UTF-8.
inline wxString wxLabel(const std::string& text) { return wxControl::EscapeMnemonics(toWx(text)); }

inline void* clientValue(int value) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(value)); }
inline int clientInt(void* data) { return static_cast<int>(reinterpret_cast<std::intptr_t>(data)); }

}  // namespace qv
