// Texts placed into HTML (report pages) and into the summary label's markup. Every rule that
// keeps user or search-result text from being read as markup lives here, one function per rule;
// each comment says what its output guarantees.
#pragma once

#include <string>
#include <string_view>

#include "platform/String.h"

// Report menu, tree and title texts (UTF-8, byte by byte): no '"', '<' or '>' is left ('"' as
// &quot;, '<' as &lt;, '>' as &gt;), so the text can stand in an attribute or an element; a
// backslash becomes a slash and a control byte a blank, so a script string holding it stays one
// line; '&' is left alone; the result is trimmed of spaces.
std::string EscapeHtml(std::string_view utf8);

// Cell texts of report pages: no '<' or '>' is left (both as entities), so the text can never open
// a tag; every other character, '&' and quotes included, stays as it is. A text without '<' or
// '>' comes back unchanged.
CString EscapePageText(const CString& text);

// A link target for an href attribute in double quotes: at most the first 4,096 characters; no
// '<', '>', '"' or '\'' is left ('<' and '>' as blanks, '"' as %22, '\'' as %27), so the target
// cannot end its attribute; and a target that a browser would run or load inline (javascript:,
// vbscript:, data:, as the browser reads it: letter case, blanks, tabs, line breaks and character
// references do not hide the scheme) becomes "#".
CString SanitizeHref(const CString& href);
// The same appended to out.
void AppendSanitizedHref(std::u16string& out, std::u16string_view href);

// A link text that a browser can wrap: at most the first 4,096 characters; no '<' or '>' is left
// (both as entities); a blank follows each of " & ' / = ? and every 41 characters without one,
// from the 21st character on.
CString MakeBreakableText(const CString& text);
// The same appended to out.
void AppendBreakableText(std::u16string& out, std::u16string_view text);

// The project summary's HTML as label markup: the tags <b> and </b> are kept and <br> becomes a
// line break; every other '&', '<', '>', '"' and '\'' is an entity, so no other text of the
// summary (a project name, a region) can be read as markup.
CString InfoHtmlToMarkup(const CString& html);
