#include "services/text_paths.h"

#include <clocale>
#include <cstdint>
#include <cwctype>

#include <locale.h>

namespace qv {

namespace {

constexpr char32_t Replacement = 0xFFFD;

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool isHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

std::string toUtf8(const wxString& text) {
    std::string out;
    out.reserve(text.length());
    for (auto it = text.begin(); it != text.end(); ++it) {
        char32_t c = static_cast<char32_t>((*it).GetValue());
        // The text ends where the system's calls would end it (a ZIP entry name may hold a NUL).
        if (c == 0) break;
        if (isHighSurrogate(c)) {
            auto next = it;
            ++next;
            const char32_t low = next != text.end() ? static_cast<char32_t>((*next).GetValue()) : 0;
            if (isLowSurrogate(low)) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                it = next;
            } else {
                c = Replacement;
            }
        } else if (isLowSurrogate(c) || c > 0x10FFFF) {
            c = Replacement;
        }
        appendUtf8(out, c);
    }
    return out;
}

fs::Path toPath(const wxString& text) { return fs::Path(toUtf8(text)); }

wxString toWx(std::string_view bytes) {
    std::wstring out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    const std::size_t n = bytes.size();
    while (i < n) {
        const auto b0 = static_cast<unsigned char>(bytes[i]);
        if (b0 < 0x80) {
            out += static_cast<wchar_t>(b0);
            ++i;
            continue;
        }
        // Lead byte: the sequence length and the range its second byte must fall in, which rules
        // out overlong forms, surrogates and code points above U+10FFFF.
        std::size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;
        if (b0 >= 0xC2 && b0 <= 0xDF) {
            length = 2;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            length = 3;
            if (b0 == 0xE0) low = 0xA0;
            if (b0 == 0xED) high = 0x9F;
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            length = 4;
            if (b0 == 0xF0) low = 0x90;
            if (b0 == 0xF4) high = 0x8F;
        }
        if (length == 0) {
            out += static_cast<wchar_t>(Replacement);
            ++i;
            continue;
        }
        char32_t c = b0 & (0xFF >> (length + 1));
        std::size_t k = 1;
        for (; k < length && i + k < n; ++k) {
            const auto b = static_cast<unsigned char>(bytes[i + k]);
            if (b < (k == 1 ? low : 0x80) || b > (k == 1 ? high : 0xBF)) break;
            c = (c << 6) | (b & 0x3F);
        }
        // A cut-off or broken sequence is one replacement for the bytes read so far.
        out += static_cast<wchar_t>(k == length ? c : Replacement);
        i += k;
    }
    static_assert(sizeof(wchar_t) == sizeof(char32_t), "wxString holds UTF-32 on this platform");
    return wxString(out.data(), out.size());
}

wxString pathToWx(const fs::Path& path) { return toWx(path.native()); }

std::string foldForSearch(std::string_view bytes) {
    // The user's locale may be C, whose case rules know only A-Z, or Turkish, whose "I" is not "i".
    static const locale_t unicodeRules = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    wxString text = toWx(bytes);
    for (auto it = text.begin(); it != text.end(); ++it) {
        const auto c = static_cast<wint_t>((*it).GetValue());
        *it = static_cast<wxChar>(unicodeRules ? towlower_l(c, unicodeRules) : towlower(c));
    }
    return toUtf8(text);
}

void selectUserLocale() {
    // One category naming a locale that is not installed makes the whole request fail; the
    // character type still follows the environment then.
    if (!std::setlocale(LC_ALL, "")) std::setlocale(LC_CTYPE, "");
}

}  // namespace qv
