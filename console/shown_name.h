// Names as a terminal is to show them: a file name, an option or a value typed on the command line
// may hold control characters that a terminal would obey (a new title, a cleared screen, a line
// split in two) or bytes that are no UTF-8 at all.
#pragma once

#include <string>
#include <string_view>

namespace console {

// The name unchanged when it is UTF-8 text without control characters; otherwise in the shell's
// $'...' quoting, which a shell user can paste back: every control character and every byte that
// is not part of a UTF-8 character as \xHH (\a, \b, \t, \n, \v, \f and \r by their letters), and
// \\ and \' for the backslash and the quote.
std::string ShownName(std::string_view name);

// The name between single quotes, as a message quotes what was typed: 'name', or the $'...' form
// of ShownName when it needs one.
std::string QuotedName(std::string_view name);

// The same text as ShownName, given piece by piece to `take`, in order, without taking memory: for
// the report of a fatal stop, which may come because memory ran out.
void ShowName(std::string_view name, void (*take)(void* context, std::string_view piece),
              void* context);

}  // namespace console
