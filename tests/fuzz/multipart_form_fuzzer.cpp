// Any field values, put through the form encoder and the body the console sends, come back out of a multipart
// parser as exactly the fields that went in: same count, order, names, part headers and values. No
// value adds a part, a delimiter or a header line, and a quoted-printable body is printable ASCII in
// lines of at most 76 characters.
#include "service/multipart_form.h"
#include "sim/recorded_request.h"

#include <QCoreApplication>
#include <QUuid>

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>

using namespace velmora;

namespace {

[[noreturn]] void fail(const char *what) {
    std::fprintf(stderr, "property broken: %s\n", what);
    std::abort();
}

const char *const kNames[] = {"csrf_token", "login", "password", "usersmsgtime", "userid", "msg", "status"};

QString consumeValue(FuzzedDataProvider &input) {
    const int form = input.ConsumeIntegralInRange(0, 2);
    const std::string bytes = input.ConsumeRandomLengthString(600);
    switch (form) {
    case 0:
        return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
    case 1:
        return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    default: // any UTF-16 code units, lone surrogates included
        return QString(reinterpret_cast<const QChar *>(bytes.data()), qsizetype(bytes.size() / 2));
    }
}

// What the server reads back from a field.
QString expectedValue(const FormField &field) {
    return field.utf8 ? QString::fromUtf8(field.value.toUtf8())
                      : QString::fromLatin1(latin1OrQuestionMark(field.value));
}

void checkQuotedPrintable(const QByteArray &body) {
    for (const QByteArray &line : body.split('\n')) {
        QByteArray text = line;
        if (text.endsWith('\r'))
            text.chop(1);
        if (text.size() > 76)
            fail("a quoted-printable line is longer than 76 characters");
        for (const char c : text) {
            if (c < 33 && c != ' ' && c != '\t')
                fail("a quoted-printable body holds a control character");
            if (static_cast<unsigned char>(c) > 126)
                fail("a quoted-printable body holds an 8-bit byte");
        }
    }
    // Every line break is a soft break.
    const qsizetype breaks = body.count('\n');
    if (body.count("=\r\n") != breaks || body.count('\r') != breaks)
        fail("a quoted-printable body holds a hard line break");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzedDataProvider input(data, size);
    MultipartForm form;
    const int count = input.ConsumeIntegralInRange(0, 6);
    for (int i = 0; i < count; ++i) {
        const QString name = QString::fromLatin1(input.PickValueInArray(kNames));
        if (input.ConsumeBool())
            form.addUtf8(name, consumeValue(input));
        else
            form.addPlain(name, consumeValue(input));
    }

    const QByteArray boundary = "boundary_.oOo._" + QUuid::createUuid().toByteArray(QUuid::Id128);
    const QByteArray body = form.body(boundary);
    if (body.count("--" + boundary) != form.fields().size() + 1)
        fail("a value added or removed a delimiter");
    const QList<chatsim::RecordedPart> parts =
        chatsim::parseFormBody(MultipartForm::contentType(boundary), body);
    if (parts.size() != form.fields().size())
        fail("the body does not read back to the same number of parts");
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const FormField &field = form.fields()[i];
        const chatsim::RecordedPart &part = parts[i];
        const auto headers = partHeaders(field);
        if (part.name != field.name || part.contentType.toLatin1() != headers[1].second ||
            part.transferEncoding.toLatin1() != headers[2].second)
            fail("a part's headers changed");
        if (part.value != expectedValue(field))
            fail("a value did not round-trip");
        if (!field.utf8)
            checkQuotedPrintable(part.rawBody);
    }
    return 0;
}
