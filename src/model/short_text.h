#pragma once

#include <QString>

namespace velmora {

// Keeps the first n Unicode code points of a text (a surrogate pair counts as one).
QString cutToCodePoints(const QString &text, int n);

// Short text of a record: a text that keeps at most N code points; a longer value is cut on assignment.
template <int N> class ShortText {
public:
    static constexpr int kCapacity = N;

    ShortText() = default;
    ShortText(const QString &value) : value_(cutToCodePoints(value, N)) {}
    ShortText(const char *value) : ShortText(QString::fromUtf8(value)) {}

    ShortText &operator=(const QString &value) {
        value_ = cutToCodePoints(value, N);
        return *this;
    }

    operator const QString &() const { return value_; }
    const QString &str() const { return value_; }
    bool isEmpty() const { return value_.isEmpty(); }

    friend bool operator==(const ShortText &a, const ShortText &b) { return a.value_ == b.value_; }
    friend bool operator==(const ShortText &a, const QString &b) { return a.value_ == b; }

private:
    QString value_;
};

} // namespace velmora
