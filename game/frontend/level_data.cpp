/*
 * Turns a LevelData record into one line of text and back. The writer emits its fields in a fixed
 * order, and the parser demands the same names, spaces and order, so a change to one side needs
 * the same change to the other. TextParser keeps its first error and its readers then do nothing,
 * which lets parseLevelDataText() call them in a row and test for failure once, before it builds a
 * record.
 */
#include "game/frontend/level_data.h"

#include "engine/services/printable.h"

#include <charconv>
#include <optional>

namespace {

// A cursor over the text that remembers the first thing that went wrong.
class TextParser {
  public:
    explicit TextParser(std::string_view text) : text_(text) {}

    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }
    bool atEnd() const { return pos_ == text_.size(); }

    static std::string quoted(std::string_view word) {
        std::string q = "'";
        return q.append(word).append("'");
    }

    // Later errors are dropped, as they would only follow from the first. The result is false in
    // every case, so a reader can fail and return in one statement. Columns count from 1: in
    // "Stars=[1,x" the x is reported at column 10.
    bool fail(std::string what) {
        if (error_.empty()) {
            std::string found = "the end of the text";
            // The text may come from a command line: show a control character
            // as an escape, not as itself.
            if (!atEnd()) found = engine::printable(text_.substr(pos_, 12), 12);
            error_ =
                "at column " + std::to_string(pos_ + 1) + ": expected " + what + ", found " + found;
        }
        return false;
    }

    bool literal(std::string_view word) {
        if (failed()) return false;
        if (text_.substr(pos_, word.size()) != word) return fail(quoted(word));
        pos_ += word.size();
        return true;
    }
    bool peek(char c) const { return !atEnd() && text_[pos_] == c; }
    bool peekWord(std::string_view word) const { return text_.substr(pos_, word.size()) == word; }

    // Decimal as printed: no sign but '-', no leading zeros, no "-0".
    std::optional<std::int32_t> integer() {
        if (failed()) return std::nullopt;
        // pos_ moves only once the number is accepted, so an error points at its first character,
        // not at the place where reading stopped.
        std::size_t start = pos_;
        std::size_t digits = pos_ + (peek('-') ? 1 : 0);
        std::size_t end = digits;
        while (end < text_.size() && text_[end] >= '0' && text_[end] <= '9')
            ++end;
        if (end == digits) {
            fail("a whole number");
            return std::nullopt;
        }
        // "0" passes, "007" fails on its length, and "-0" fails because its digits do not begin at
        // start. Each value thus has a single accepted spelling, the one std::to_string writes.
        if (text_[digits] == '0' && (end - digits > 1 || digits != start)) {
            fail("a whole number without leading zeros");
            return std::nullopt;
        }
        std::int32_t value = 0;
        auto [ptr, ec] = std::from_chars(text_.data() + start, text_.data() + end, value);
        // The digits are already checked, so what is caught here is range: 2147483648 is one too
        // many, while -2147483648 still fits.
        if (ec != std::errc() || ptr != text_.data() + end) {
            fail("a whole number from -2147483648 to 2147483647");
            return std::nullopt;
        }
        pos_ = end;
        return value;
    }

    std::optional<bool> boolean() {
        if (failed()) return std::nullopt;
        // Takes the word without looking at what follows; in "truex" the x is left for the next
        // reader to reject.
        if (peekWord("true")) {
            pos_ += 4;
            return true;
        }
        if (peekWord("false")) {
            pos_ += 5;
            return false;
        }
        fail("true or false");
        return std::nullopt;
    }

    // `null`, `[]` or `[a,b,...]` with elements read by `element`.
    template <class T, class Element>
    std::optional<std::shared_ptr<std::vector<T>>> array(Element element) {
        if (failed()) return std::nullopt;
        if (peekWord("null")) {
            pos_ += 4;
            // Null inside a filled optional stands for the word null, which differs from the empty
            // vector for [] and from the empty optional for an error.
            return std::shared_ptr<std::vector<T>>();
        }
        if (!peek('[')) {
            fail("'[' or null");
            return std::nullopt;
        }
        ++pos_;
        auto values = std::make_shared<std::vector<T>>();
        if (peek(']')) {
            ++pos_;
            return values;
        }
        for (;;) {
            // After a comma an element is required, so "[1,]" fails at the bracket. Spaces between
            // elements are refused in the same way.
            auto value = (this->*element)();
            if (!value) return std::nullopt;
            values->push_back(*value);
            if (peek(',')) {
                ++pos_;
                continue;
            }
            if (peek(']')) {
                ++pos_;
                return values;
            }
            fail("',' or ']'");
            return std::nullopt;
        }
    }

  private:
    // Only a view: the caller's text must outlive the parser.
    std::string_view text_;
    // Never passes the end of the text, because it advances only over matched characters; substr()
    // would throw beyond that point.
    std::size_t pos_ = 0;
    std::string error_;
};

} // namespace

// A sample line: Stars=[3,0] highScore=120 Levels=[true,false] IsGameStartedFirstTime=false. An
// absent list is written as null, an empty one as [], so the two stay distinct when read back.
std::string levelDataText(const LevelData& data) {
    std::string out = "Stars=";
    if (auto stars = data.getStars()) {
        out += '[';
        for (std::size_t i = 0; i < stars->size(); ++i) {
            if (i) out += ',';
            out += std::to_string((*stars)[i]);
        }
        out += ']';
    } else {
        out += "null";
    }
    out += " highScore=" + std::to_string(data.getHighScore()) + " Levels=";
    if (auto levels = data.getLevels()) {
        out += '[';
        for (std::size_t i = 0; i < levels->size(); ++i) {
            if (i) out += ',';
            out += (*levels)[i] ? "true" : "false";
        }
        out += ']';
    } else {
        out += "null";
    }
    out += " IsGameStartedFirstTime=";
    out += data.getIsGameStartedFirstTime() ? "true" : "false";
    return out;
}

LevelDataParse parseLevelDataText(std::string_view text) noexcept {
    // Building strings, vectors and the record can throw, and an exception leaving a noexcept
    // function would end the program; here it becomes an error result instead.
    try {
        TextParser in(text);
        in.literal("Stars=");
        auto stars = in.array<std::int32_t>(&TextParser::integer);
        in.literal(" highScore=");
        auto highScore = in.integer();
        in.literal(" Levels=");
        auto levels = in.array<bool>(&TextParser::boolean);
        in.literal(" IsGameStartedFirstTime=");
        auto flag = in.boolean();
        if (!in.failed() && !in.atEnd()) in.fail("the end of the text");
        // Must stand before the dereferences below, since a reader that failed, or was skipped
        // after a failure, returned an empty optional. The caller gets a whole record or a null
        // one with a message.
        if (in.failed()) return {nullptr, in.error()};

        auto record = std::make_shared<LevelData>();
        record->setStars(*stars);
        record->setHighScore(*highScore);
        record->setLevels(*levels);
        record->setIsGameStartedFirstTime(*flag);
        return {record, {}};
    } catch (...) {
        return {nullptr, "out of memory while reading the text"};
    }
}
