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

// A short text that also keeps the whole value it was given, for a place that shows it whole.
template <int N> class ShortTextWithWhole : public ShortText<N> {
public:
    ShortTextWithWhole() = default;
    ShortTextWithWhole(const QString &value) : ShortText<N>(value), whole_(value) {}
    ShortTextWithWhole(const char *value) : ShortTextWithWhole(QString::fromUtf8(value)) {}

    ShortTextWithWhole &operator=(const QString &value) {
        ShortText<N>::operator=(value);
        whole_ = value;
        return *this;
    }

    const QString &whole() const { return whole_; }

private:
    QString whole_;
};

} // namespace velmora
