#include "document/bounded_markup.h"

#include "document/markup_rules.h"

#include <QList>

#include <gumbo.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace velmora {

namespace {

bool isBlank(QChar c) {
    const char16_t u = c.unicode();
    return u == u' ' || u == u'\t' || u == u'\n' || u == u'\f' || u == u'\r';
}

QChar asciiLower(QChar c) {
    const char16_t u = c.unicode();
    return u >= u'A' && u <= u'Z' ? QChar(char16_t(u + 32)) : c;
}

bool equalsAsciiLower(QStringView text, QLatin1StringView lower) {
    if (text.size() != lower.size())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (asciiLower(text.at(i)) != QLatin1Char(lower.at(i)))
            return false;
    }
    return true;
}

// One token as the HTML tokenizer reads it in its data state. Only what the rewrite uses is kept.
struct MarkupToken {
    enum Kind { Text, StartTag, EndTag, Dropped, End };
    Kind kind = End;
    QStringView text; // Text: as written
    GumboTag tag = GUMBO_TAG_UNKNOWN;
    bool selfClosing = false;
    // The first of each attribute the sanitiser may keep (href, size, color, face), raw, in order.
    QList<std::pair<QLatin1StringView, QStringView>> attributes;
};

class MarkupReader {
public:
    explicit MarkupReader(QStringView in) : in_(in) {}

    // Inside svg or math "<![CDATA[" opens text that ends at "]]>".
    bool foreign = false;

    MarkupToken next() {
        MarkupToken token;
        const qsizetype size = in_.size();
        if (pos_ >= size)
            return token;
        if (in_.at(pos_) != u'<') {
            const qsizetype lt = in_.indexOf(u'<', pos_);
            const qsizetype end = lt < 0 ? size : lt;
            token.kind = MarkupToken::Text;
            token.text = in_.mid(pos_, end - pos_);
            pos_ = end;
            return token;
        }
        const QChar c = at(pos_ + 1);
        if (c == u'!') {
            token.kind = MarkupToken::Dropped;
            if (in_.mid(pos_).startsWith(u"<!--"))
                skipComment();
            else if (foreign && in_.mid(pos_).startsWith(u"<![CDATA["))
                skipPast(pos_ + 9, u"]]>");
            else // a doctype or a bogus comment
                skipPast(pos_ + 2, u">");
        } else if (c == u'?') {
            token.kind = MarkupToken::Dropped;
            skipPast(pos_ + 2, u">");
        } else if (c == u'/' && isAsciiAlpha(at(pos_ + 2))) {
            pos_ += 2;
            readTag(token, MarkupToken::EndTag);
        } else if (c == u'/' && at(pos_ + 2) == u'>') {
            token.kind = MarkupToken::Dropped;
            pos_ += 3;
        } else if (c == u'/' && pos_ + 2 < size) {
            token.kind = MarkupToken::Dropped;
            skipPast(pos_ + 2, u">");
        } else if (isAsciiAlpha(c)) {
            pos_ += 1;
            readTag(token, MarkupToken::StartTag);
        } else { // "<" as text, and "</" at the end
            token.kind = MarkupToken::Text;
            const qsizetype length = c == u'/' ? 2 : 1;
            token.text = in_.mid(pos_, length);
            pos_ += length;
        }
        return token;
    }

    // The text of an element whose content is not markup (script, style, textarea, ...) up to its end
    // tag, which is read too. Inside a script, the comment-like escapes that let "</script>" stand as
    // text are not followed: such a script ends at its first end tag, and what follows is sanitised as
    // markup.
    QStringView rawText(GumboTag tag) {
        const qsizetype from = pos_;
        const QLatin1StringView name(gumbo_normalized_tagname(tag));
        for (qsizetype lt = in_.indexOf(QLatin1String("</"), pos_); lt >= 0;
             lt = in_.indexOf(QLatin1String("</"), lt + 2)) {
            const qsizetype after = lt + 2 + name.size();
            if (after < in_.size() && equalsAsciiLower(in_.mid(lt + 2, name.size()), name) &&
                (isBlank(in_.at(after)) || in_.at(after) == u'/' || in_.at(after) == u'>')) {
                pos_ = lt + 2;
                MarkupToken end;
                readTag(end, MarkupToken::EndTag);
                return in_.mid(from, lt - from);
            }
        }
        pos_ = in_.size();
        return in_.mid(from);
    }

    // Everything not read yet (the content of plaintext).
    QStringView rest() {
        const QStringView left = in_.mid(pos_);
        pos_ = in_.size();
        return left;
    }

private:
    QChar at(qsizetype i) const { return i < in_.size() ? in_.at(i) : QChar(); }

    void skipPast(qsizetype from, QStringView end) {
        const qsizetype found = in_.indexOf(end, from);
        pos_ = found < 0 ? in_.size() : found + end.size();
    }

    // "<!-->" and "<!--->" end at once; otherwise the comment ends at "-->" or "--!>".
    void skipComment() {
        const qsizetype from = pos_ + 4;
        if (at(from) == u'>') {
            pos_ = from + 1;
            return;
        }
        if (at(from) == u'-' && at(from + 1) == u'>') {
            pos_ = from + 2;
            return;
        }
        for (qsizetype dashes = in_.indexOf(QLatin1String("--"), from); dashes >= 0;
             dashes = in_.indexOf(QLatin1String("--"), dashes + 1)) {
            if (at(dashes + 2) == u'>') {
                pos_ = dashes + 3;
                return;
            }
            if (at(dashes + 2) == u'!' && at(dashes + 3) == u'>') {
                pos_ = dashes + 4;
                return;
            }
        }
        pos_ = in_.size();
    }

    // A tag from its name on. A tag that the input ends inside is dropped, as the tokenizer drops it.
    void readTag(MarkupToken &token, MarkupToken::Kind kind) {
        const qsizetype size = in_.size();
        QByteArray name;
        for (; pos_ < size && !isBlank(in_.at(pos_)) && in_.at(pos_) != u'/' && in_.at(pos_) != u'>';
             ++pos_) {
            const QChar c = asciiLower(in_.at(pos_));
            name += c.unicode() < 0x80 ? char(c.unicode()) : '?'; // no known tag holds either
        }
        token.tag = gumbo_tagn_enum(name.constData(), unsigned(name.size()));
        token.kind = MarkupToken::Dropped;
        while (pos_ < size) {
            const QChar c = in_.at(pos_);
            if (isBlank(c)) {
                ++pos_;
            } else if (c == u'>') {
                ++pos_;
                token.kind = kind;
                return;
            } else if (c == u'/') {
                ++pos_;
                if (at(pos_) == u'>') {
                    ++pos_;
                    token.selfClosing = true;
                    token.kind = kind;
                    return;
                }
            } else {
                readAttribute(token);
            }
        }
    }

    // One attribute: its name (whose first character may be anything, even "="), then an optional
    // value, quoted or not.
    void readAttribute(MarkupToken &token) {
        const qsizetype size = in_.size();
        const qsizetype nameFrom = pos_++;
        while (pos_ < size && !isBlank(in_.at(pos_)) && in_.at(pos_) != u'/' && in_.at(pos_) != u'>' &&
               in_.at(pos_) != u'=')
            ++pos_;
        const QStringView name = in_.mid(nameFrom, pos_ - nameFrom);
        qsizetype after = pos_;
        while (after < size && isBlank(in_.at(after)))
            ++after;
        QStringView value;
        if (after < size && in_.at(after) == u'=') {
            pos_ = after + 1;
            while (pos_ < size && isBlank(in_.at(pos_)))
                ++pos_;
            const QChar quote = at(pos_);
            if (quote == u'"' || quote == u'\'') {
                const qsizetype close = in_.indexOf(quote, pos_ + 1);
                if (close < 0) {
                    pos_ = size;
                    return;
                }
                value = in_.mid(pos_ + 1, close - pos_ - 1);
                pos_ = close + 1;
            } else {
                const qsizetype from = pos_;
                while (pos_ < size && !isBlank(in_.at(pos_)) && in_.at(pos_) != u'>')
                    ++pos_;
                value = in_.mid(from, pos_ - from);
            }
        }
        for (const QLatin1StringView kept : {QLatin1StringView("href"), QLatin1StringView("size"),
                                             QLatin1StringView("color"), QLatin1StringView("face")}) {
            if (!equalsAsciiLower(name, kept))
                continue;
            for (const auto &attribute : std::as_const(token.attributes)) {
                if (attribute.first == kept)
                    return;
            }
            token.attributes.append({kept, value});
            return;
        }
    }

    QStringView in_;
    qsizetype pos_ = 0;
};

// How the rewrite treats an element.
enum class Role {
    Allowed,      // written when within bounds
    LineBreak,    // br
    Other,        // its tags dropped, its content kept
    RawDropped,   // content is text up to its end tag, dropped with it (script, style, ...)
    RawShown,     // content is text up to its end tag, shown (xmp)
    Plaintext,    // everything after it is text
    DroppedWhole, // content is markup, dropped with it (object, template, noscript)
    Foreign,      // svg and math: dropped with their content
};

Role roleOf(GumboTag tag) {
    switch (tag) {
    case GUMBO_TAG_BR:
        return Role::LineBreak;
    case GUMBO_TAG_SCRIPT:
    case GUMBO_TAG_STYLE:
    case GUMBO_TAG_IFRAME:
    case GUMBO_TAG_TEXTAREA:
    case GUMBO_TAG_TITLE:
    case GUMBO_TAG_NOEMBED:
    case GUMBO_TAG_NOFRAMES:
        return Role::RawDropped;
    case GUMBO_TAG_XMP:
        return Role::RawShown;
    case GUMBO_TAG_PLAINTEXT:
        return Role::Plaintext;
    case GUMBO_TAG_SVG:
    case GUMBO_TAG_MATH:
        return Role::Foreign;
    case GUMBO_TAG_EMBED: // void: there is no content to drop
        return Role::Other;
    default:
        return isAllowedElement(tag) ? Role::Allowed : isDroppedWhole(tag) ? Role::DroppedWhole : Role::Other;
    }
}

// Start tags that end svg or math content and are read as HTML again (font only with one of its
// presentation attributes).
bool leavesForeignContent(const MarkupToken &token) {
    switch (token.tag) {
    case GUMBO_TAG_B:
    case GUMBO_TAG_BIG:
    case GUMBO_TAG_BLOCKQUOTE:
    case GUMBO_TAG_BODY:
    case GUMBO_TAG_BR:
    case GUMBO_TAG_CENTER:
    case GUMBO_TAG_CODE:
    case GUMBO_TAG_DD:
    case GUMBO_TAG_DIV:
    case GUMBO_TAG_DL:
    case GUMBO_TAG_DT:
    case GUMBO_TAG_EM:
    case GUMBO_TAG_EMBED:
    case GUMBO_TAG_H1:
    case GUMBO_TAG_H2:
    case GUMBO_TAG_H3:
    case GUMBO_TAG_H4:
    case GUMBO_TAG_H5:
    case GUMBO_TAG_H6:
    case GUMBO_TAG_HEAD:
    case GUMBO_TAG_HR:
    case GUMBO_TAG_I:
    case GUMBO_TAG_IMG:
    case GUMBO_TAG_LI:
    case GUMBO_TAG_LISTING:
    case GUMBO_TAG_MENU:
    case GUMBO_TAG_META:
    case GUMBO_TAG_NOBR:
    case GUMBO_TAG_OL:
    case GUMBO_TAG_P:
    case GUMBO_TAG_PRE:
    case GUMBO_TAG_RUBY:
    case GUMBO_TAG_S:
    case GUMBO_TAG_SMALL:
    case GUMBO_TAG_SPAN:
    case GUMBO_TAG_STRONG:
    case GUMBO_TAG_STRIKE:
    case GUMBO_TAG_SUB:
    case GUMBO_TAG_SUP:
    case GUMBO_TAG_TABLE:
    case GUMBO_TAG_TT:
    case GUMBO_TAG_U:
    case GUMBO_TAG_UL:
    case GUMBO_TAG_VAR:
        return true;
    case GUMBO_TAG_FONT:
        return std::any_of(token.attributes.begin(), token.attributes.end(),
                           [](const auto &attribute) { return attribute.first != u"href"; });
    default:
        return false;
    }
}

class BoundedRewrite {
public:
    explicit BoundedRewrite(QStringView in) : reader_(in), count_(GUMBO_TAG_LAST + 1) {}

    QString run() {
        for (MarkupToken token = reader_.next(); token.kind != MarkupToken::End; token = reader_.next()) {
            if (skipping_ == GUMBO_TAG_LAST)
                take(token);
            else
                skip(token);
        }
        while (!open_.empty())
            pop();
        return std::move(out_);
    }

private:
    struct Element {
        GumboTag tag;
        bool written;
    };

    void take(const MarkupToken &token) {
        switch (token.kind) {
        case MarkupToken::Text:
            writeText(token.text, false);
            return;
        case MarkupToken::StartTag:
            start(token);
            return;
        case MarkupToken::EndTag:
            end(token);
            return;
        default:
            dropped();
            return;
        }
    }

    void start(const MarkupToken &token) {
        switch (roleOf(token.tag)) {
        case Role::Allowed:
            break;
        case Role::LineBreak:
            writeTag(GUMBO_TAG_BR, {});
            return;
        case Role::RawDropped:
            reader_.rawText(token.tag);
            dropped();
            return;
        case Role::RawShown:
            dropped();
            writeText(reader_.rawText(token.tag), true);
            return;
        case Role::Plaintext:
            dropped();
            writeText(reader_.rest(), true);
            return;
        case Role::DroppedWhole:
            dropped();
            skipping_ = token.tag;
            return;
        case Role::Foreign:
            dropped();
            if (!token.selfClosing) {
                skipping_ = token.tag;
                reader_.foreign = true;
            }
            return;
        case Role::Other:
            dropped();
            return;
        }
        const GumboTag tag = token.tag;
        const bool nested = (tag == GUMBO_TAG_A && links_ > 0) || (tag == GUMBO_TAG_P && paragraphs_ > 0);
        const bool written = !nested && depth_ < kMaxMarkupDepth;
        open_.push_back({tag, written});
        ++count_[tag];
        if (!written) {
            dropped();
            return;
        }
        ++depth_;
        links_ += tag == GUMBO_TAG_A;
        paragraphs_ += tag == GUMBO_TAG_P;
        writeTag(tag, token.attributes);
    }

    // An end tag closes the innermost open element of its name and everything opened inside it; one
    // with nothing to close is dropped ("</br>" is a line break, as the parser reads it).
    void end(const MarkupToken &token) {
        if (token.tag == GUMBO_TAG_BR) {
            writeTag(GUMBO_TAG_BR, {});
            return;
        }
        if (token.tag == GUMBO_TAG_UNKNOWN || count_[token.tag] == 0) {
            dropped();
            return;
        }
        bool closed = false;
        while (!closed) {
            closed = open_.back().tag == token.tag;
            pop();
        }
    }

    void pop() {
        const Element element = open_.back();
        open_.pop_back();
        --count_[element.tag];
        if (!element.written) {
            dropped();
            return;
        }
        --depth_;
        links_ -= element.tag == GUMBO_TAG_A;
        paragraphs_ -= element.tag == GUMBO_TAG_P;
        out_ += QLatin1String("</");
        out_ += QLatin1String(gumbo_normalized_tagname(element.tag));
        out_ += u'>';
        reference_ = false;
    }

    // Inside an element dropped whole: only its own end tag (after as many as were opened inside it)
    // counts, and in svg or math a start tag that leaves foreign content.
    void skip(const MarkupToken &token) {
        const bool foreign = reader_.foreign;
        if (token.kind == MarkupToken::StartTag && foreign && leavesForeignContent(token)) {
            stopSkipping();
            take(token);
        } else if (token.kind == MarkupToken::StartTag && token.tag == skipping_) {
            skippedOpen_ += foreign && token.selfClosing ? 0 : 1;
        } else if (token.kind == MarkupToken::StartTag && !foreign) {
            const Role role = roleOf(token.tag);
            if (role == Role::RawDropped || role == Role::RawShown)
                reader_.rawText(token.tag);
            else if (role == Role::Plaintext)
                reader_.rest();
        } else if (token.kind == MarkupToken::EndTag && token.tag == skipping_ && skippedOpen_-- == 0) {
            stopSkipping();
        }
    }

    void stopSkipping() {
        skipping_ = GUMBO_TAG_LAST;
        skippedOpen_ = 0;
        reader_.foreign = false;
    }

    void writeTag(GumboTag tag, const QList<std::pair<QLatin1StringView, QStringView>> &attributes) {
        out_ += u'<';
        out_ += QLatin1String(gumbo_normalized_tagname(tag));
        for (const auto &[name, value] : attributes) {
            if (tag == GUMBO_TAG_FONT ? name == u"href" : !(tag == GUMBO_TAG_A && name == u"href"))
                continue;
            out_ += u' ';
            out_ += name;
            out_ += QLatin1String("=\"");
            for (const QChar c : value) {
                if (c == u'"')
                    out_ += QLatin1String("&quot;");
                else
                    out_ += c;
            }
            out_ += u'"';
        }
        out_ += u'>';
        reference_ = false;
    }

    // Text as the tokenizer read it: "<" escaped, and "&" too when it was not a reference where it
    // stood (the content of xmp or plaintext).
    void writeText(QStringView text, bool raw) {
        for (const QChar c : text) {
            if (c == u'<') {
                out_ += QLatin1String("&lt;");
                reference_ = false;
            } else if (c == u'&') {
                out_ += raw ? QLatin1String("&amp;") : QLatin1String("&");
                reference_ = !raw;
            } else {
                out_ += c;
                reference_ = reference_ && (c.isLetterOrNumber() || c == u'#');
            }
        }
    }

    // Something between two runs of text was left out. A character reference the first run leaves
    // open would run on into the second, so it is closed with an empty comment.
    void dropped() {
        if (reference_)
            out_ += QLatin1String("<!---->");
        reference_ = false;
    }

    MarkupReader reader_;
    QString out_;
    std::vector<Element> open_; // written ones and those past the bounds, innermost last
    std::vector<int> count_;    // open elements of each tag
    int depth_ = 0;
    int links_ = 0;
    int paragraphs_ = 0;
    GumboTag skipping_ = GUMBO_TAG_LAST; // the element dropped whole being read; GUMBO_TAG_LAST: none
    int skippedOpen_ = 0;
    bool reference_ = false; // the text written last ends in what could begin a character reference
};

} // namespace

QString boundedMarkup(const QString &html) {
    return BoundedRewrite(html).run();
}

} // namespace velmora
