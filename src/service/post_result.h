#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

namespace velmora {

// Why an exchange with the server failed.
enum class FailureKind {
    None,           // it did not: an answer with a status of 200..299 came (and was read, when read)
    Transport,      // no answer: the connection was refused, dropped or not trusted, or never made
    TimeOut,        // no answer within the transfer time-out
    HttpStatus,     // an answer with a status outside 200..299
    MalformedAnswer // an answer the console cannot read: of the wrong shape, or longer than allowed
};

// How one exchange with the server ended. Every request of the console returns it, slot posts too.
struct PostResult {
    FailureKind failure = FailureKind::None;
    int status = 0;     // HTTP status, 0 when none arrived
    QByteArray body;    // the answer body; empty after a failure, except a malformed answer's
    QString rawHeaders; // the answer's header lines "Name: value", joined by "\n", in order
    QString error;      // what went wrong, for messages; empty on success

    bool ok() const { return failure == FailureKind::None; }
    // The answer body as text.
    QString text() const { return QString::fromUtf8(body); }
};

// Runs `read`, which reads an answer with the answer decoders. An AnswerError they raise comes back as
// a malformed answer saying why; nothing else is caught. This is where a decoder's error becomes a
// result, so that the decoders stay plain functions over values.
PostResult readAnswer(const std::function<void()> &read);

// A value decoded from an answer, or how getting it failed.
template <typename T> class Parsed {
public:
    Parsed(T value) : value_(std::move(value)) {}
    Parsed(PostResult failure) : failure_(std::move(failure)) {}

    bool ok() const { return value_.has_value(); }
    const T &operator*() const { return *value_; }
    const T *operator->() const { return &*value_; }
    const PostResult &failure() const { return failure_; } // meaningful when not ok()

private:
    std::optional<T> value_;
    PostResult failure_;
};

// The body of `result` decoded by `decode`, a decoder that may raise AnswerError: a failed exchange
// stays what it was; a decoder's error makes it a malformed answer, with the status, body and headers
// that came.
template <typename Decode>
auto decodeAnswer(const PostResult &result, Decode &&decode)
    -> Parsed<std::decay_t<std::invoke_result_t<Decode &, const QByteArray &>>> {
    using Value = std::decay_t<std::invoke_result_t<Decode &, const QByteArray &>>;
    if (!result.ok())
        return result;
    std::optional<Value> value;
    PostResult read = readAnswer([&] { value.emplace(decode(result.body)); });
    if (!read.ok()) {
        read.status = result.status;
        read.body = result.body;
        read.rawHeaders = result.rawHeaders;
        return read;
    }
    return std::move(*value);
}

} // namespace velmora
