#pragma once

#include "misc/rktl_Integer.h"
#include "misc/rktl_String.h"
#include "streams/rksl_StringMap.h"

namespace rktl {

/// An address or a command: scheme://user:password@host:port/path?key=value&key=value, every part optional. The parts are
/// held decoded. Bad text never fails: it gives an empty or partial url.
class url {
public:
    url() = default;
    explicit url(String const& text);
    virtual ~url() = default;

    /// The whole address.
    operator String() const;

    /// The query as text, without its "?", in the order of the keys.
    String query() const;

    /// Each "%" with two characters behind it as the byte of that hex value (strtol's reading, so "zz" is 0). plusToSpace:
    /// each "+" as a blank. A text of one or two characters stays as it is.
    static String decode(String const& text, bool plusToSpace);

    /// Each character of chars, and each "%", as "%" and its hex value in upper case, without padding: a control character
    /// below 16 does not come back from decode.
    static String encode(String const& text, char const* chars);

    String mScheme;
    String mHost;
    String mUser;
    String mPassword;
    Integer mPort = -1; ///< below 0: none
    String mPath;       ///< without the leading "/"
    rksl::StringMap<String> mQuery;

private:
    void parse(String const& text);
    void parseAuthority(String const& authority);
    void parseQuery(String const& pairs);
};

} // namespace rktl
