// Text crossings of the install dialog's files: the library's UTF-8 texts as labels.
#pragma once

#include <wx/control.h>
#include <wx/string.h>

#include <cstdint>
#include <string>

namespace qv {

inline wxString wxUtf8(const std::string& text) { return wxString::FromUTF8(text.data(), text.size()); }
// For static texts, which would take "&" as a mnemonic.
inline wxString wxLabel(const std::string& text) { return wxControl::EscapeMnemonics(wxUtf8(text)); }

inline void* clientValue(int value) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(value)); }
inline int clientInt(void* data) { return static_cast<int>(reinterpret_cast<std::intptr_t>(data)); }

}  // namespace qv
