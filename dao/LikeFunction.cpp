// Like with the dialect's patterns, as the SQLite function dao_like.
#include "dao/Functions_p.h"

#include <QString>

#include <bit>
#include <cstring>
#include <vector>

namespace dao::detail::sqlfn {

namespace {

// Like with the dialect's patterns: * any run, ? one character, # one digit,
// [abc] [a-z] [!abc] one character of (not of) a set; without regard to case.
// The pattern is read once into single-character steps and stars; matching is greedy with
// one point to go back to (the last star), so no text makes it take more than
// text length times pattern length steps.
struct LikeStep {
    enum Kind : quint8 {
        Star,
        Any,
        Digit,
        Set,
        Char
    };
    Kind kind = Char;
    bool negate = false;
    QChar c;
    QString set;  // Set: characters and ranges ("a-z" as three characters)
};

std::vector<LikeStep> compileLike(const QString &p)
{
    std::vector<LikeStep> steps;
    for (int pi = 0; pi < p.size(); ++pi) {
        LikeStep st;
        const QChar c = p[pi];
        if (c == QLatin1Char('*')) {
            if (!steps.empty() && steps.back().kind == LikeStep::Star)
                continue;
            st.kind = LikeStep::Star;
        } else if (c == QLatin1Char('?')) {
            st.kind = LikeStep::Any;
        } else if (c == QLatin1Char('#')) {
            st.kind = LikeStep::Digit;
        } else if (c == QLatin1Char('[') && p.indexOf(QLatin1Char(']'), pi + 1) >= 0) {
            const int close = int(p.indexOf(QLatin1Char(']'), pi + 1));
            st.kind = LikeStep::Set;
            st.set = p.mid(pi + 1, close - pi - 1);
            if (st.set.startsWith(QLatin1Char('!')) && st.set.size() > 1) {
                st.negate = true;
                st.set.remove(0, 1);
            }
            pi = close;
        } else {  // a lone '[' matches itself
            st.c = c;
        }
        steps.push_back(st);
    }
    return steps;
}

bool likeStepMatches(const LikeStep &st, QChar ch)
{
    switch (st.kind) {
    case LikeStep::Any:
        return true;
    case LikeStep::Digit:
        return ch.isDigit();
    case LikeStep::Char:
        return ch == st.c;
    case LikeStep::Set: {
        bool in = false;
        for (int k = 0; k < st.set.size() && !in; ++k) {
            if (k + 2 < st.set.size() && st.set[k + 1] == QLatin1Char('-')) {
                in = ch >= st.set[k] && ch <= st.set[k + 2];
                k += 2;
            } else {
                in = ch == st.set[k];
            }
        }
        return in != st.negate;
    }
    case LikeStep::Star:
        break;
    }
    return false;
}

// The text of a match: its characters already folded, and where a character comes next.
struct FoldedText {
    const QString &s;
    size_t size() const { return size_t(s.size()); }
    QChar at(size_t i) const { return s[qsizetype(i)]; }
    size_t find(QChar c, size_t from) const
    {
        const qsizetype at = s.indexOf(c, qsizetype(from));
        return at < 0 ? size() : size_t(at);
    }
};

// A text of ASCII bytes, folded as it is read (its capitals are the only characters that fold).
struct AsciiText {
    const char *p;
    size_t n;
    static char16_t fold(uchar b) { return b >= 'A' && b <= 'Z' ? char16_t(b | 0x20) : char16_t(b); }
    size_t size() const { return n; }
    QChar at(size_t i) const { return QChar(fold(uchar(p[i]))); }
    // Eight bytes at a time: a byte equal to the wanted one (a letter in either case) shows as
    // a zero byte of the word's difference, and the lowest one flagged is the first.
    size_t find(QChar c, size_t from) const
    {
        if (c.unicode() >= 0x80)
            return n;
        const uchar want = uchar(c.unicode());
        const bool letter = want >= 'a' && want <= 'z';
        const uchar caseBit = letter ? 0x20 : 0;
        size_t i = from;
        if constexpr (std::endian::native == std::endian::little) {
            constexpr quint64 ones = 0x0101010101010101ULL, highs = 0x8080808080808080ULL;
            const quint64 fold = letter ? 0x2020202020202020ULL : 0, pattern = ones * want;
            for (; i + 8 <= n; i += 8) {
                quint64 w;
                std::memcpy(&w, p + i, 8);
                const quint64 x = (w | fold) ^ pattern;
                const quint64 hit = (x - ones) & ~x & highs;
                if (hit)
                    return i + size_t(std::countr_zero(hit) / 8);
            }
        }
        for (; i < n; ++i)
            if ((uchar(p[i]) | caseBit) == want)
                return i;
        return n;
    }
};

bool isAscii(const char *p, size_t n)
{
    quint64 any = 0;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        quint64 w;
        std::memcpy(&w, p + i, 8);
        any |= w;
    }
    for (; i < n; ++i)
        any |= uchar(p[i]);
    return (any & 0x8080808080808080ULL) == 0;
}

template <class Text>
bool likeMatch(const Text &s, const std::vector<LikeStep> &p)
{
    const size_t n = s.size();
    const size_t m = p.size();
    size_t si = 0, pi = 0, starStep = 0, starText = 0;
    bool star = false;
    while (si < n) {
        if (pi < m && p[pi].kind == LikeStep::Star) {
            star = true;
            starStep = ++pi;
            starText = si;
            // A character after the star can only match where it stands in the text: every
            // place before that would fail and give the star one character more.
            if (pi < m && p[pi].kind == LikeStep::Char) {
                starText = si = s.find(p[pi].c, si);
                if (si == n)
                    return false;
            }
        } else if (pi < m && likeStepMatches(p[pi], s.at(si))) {
            ++si;
            ++pi;
        } else if (star) {  // the last star takes one character more
            pi = starStep;
            si = ++starText;
            if (pi < m && p[pi].kind == LikeStep::Char && si < n) {
                starText = si = s.find(p[pi].c, si);
                if (si == n)
                    return false;
            }
        } else {
            return false;
        }
    }
    while (pi < m && p[pi].kind == LikeStep::Star)
        ++pi;
    return pi == m;
}

struct CompiledLike {
    QString pattern;
    std::vector<LikeStep> steps;
};

bool likeMatch(Val *value, const std::vector<LikeStep> &steps)
{
    // Text of ASCII characters only (the common case) is matched where it stands.
    if (sqlite3_value_type(value) == SQLITE_TEXT) {
        const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(value));
        const size_t n = size_t(sqlite3_value_bytes(value));
        if (isAscii(p, n))
            return likeMatch(AsciiText{p, n}, steps);
    }
    const QString folded = text(value).toCaseFolded();
    return likeMatch(FoldedText{folded}, steps);
}

void fnLike(Ctx *ctx, int, Val **a)
{
    NULL_GUARD(2)
    // A constant pattern is read once per statement, not once per row.
    auto *compiled = static_cast<CompiledLike *>(sqlite3_get_auxdata(ctx, 1));
    if (!compiled) {
        const QString p = text(a[1]).toCaseFolded();
        compiled = new CompiledLike{p, compileLike(p)};
        sqlite3_set_auxdata(ctx, 1, compiled, [](void *d) { delete static_cast<CompiledLike *>(d); });
        compiled = static_cast<CompiledLike *>(sqlite3_get_auxdata(ctx, 1));
        if (!compiled) {  // not kept (a pattern that changes from row to row)
            const std::vector<LikeStep> steps = compileLike(p);
            sqlite3_result_int(ctx, likeMatch(a[0], steps) ? 1 : 0);
            return;
        }
    }
    sqlite3_result_int(ctx, likeMatch(a[0], compiled->steps) ? 1 : 0);
}

}  // namespace

void registerLikeFunction(sqlite3 *db)
{
    registerScalars(db,
                    {
                        {"dao_like", 2, fnLike, true},
                    });
}

}  // namespace dao::detail::sqlfn
