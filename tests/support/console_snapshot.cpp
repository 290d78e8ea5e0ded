/*
 * Flattens the console into text in a fixed order: first the model's lists, then what the windows
 * show. Fields are joined with a bar behind a leading word that tells the kind of line, so a
 * difference points to its source. Nothing is sorted, so a changed order of entries or rows counts
 * as a difference too. Values that depend on the clock are masked or skipped where the two runs
 * could not agree.
 */
#include "support/console_snapshot.h"

#include "app/console.h"
#include "document/transcript_markup.h"
#include "kit/elided_label.h"
#include "kit/transcript_view.h"
#include "windows/chat_page.h"
#include "windows/dialogs_column.h"
#include "windows/operators_grid.h"
#include "windows/operators_page.h"
#include "windows/sign_in_window.h"
#include "windows/sites_page.h"
#include "windows/visitors_list.h"
#include "windows/visitors_page.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTextEdit>

namespace velmora::test {

namespace {

// The time part is optional: "2024-05-01 12:30:00" and "2024-05-01" both become one "<time>",
// while "2024-05-01 12:30" leaves " 12:30" behind, because seconds are required.
QString withoutTimes(QString text) {
    static const QRegularExpression stamp(QStringLiteral(R"(\d{4}-\d\d-\d\d( \d\d:\d\d:\d\d)?)"));
    return text.replace(stamp, QStringLiteral("<time>"));
}

// A list row: its id, colour and the texts (and whether a picture is set) of its direct children.
QString rowLine(const char *kind, Panel *row) {
    QStringList parts{QString::fromLatin1(kind), QString::number(row->Tag), row->color().name()};
    // Visibility is asked relative to the row, so a row that is scrolled away or on a hidden page
    // still gives its texts, while a label hidden within the row is left out.
    for (QLabel *label : row->findChildren<QLabel *>(Qt::FindDirectChildrenOnly)) {
        // A visitor's wait counts the clock's time, not the console's state.
        if (!label->isVisibleTo(row) || label->objectName() == QLatin1String("Wait"))
            continue;
        // Only the presence of a picture is recorded; replacing one picture with another leaves
        // the line the same.
        const QPixmap picture = label->pixmap();
        parts << (picture.isNull() ? label->text() : QStringLiteral("[picture]"));
    }
    return parts.join(u'|');
}

// Empty fields keep their place between the bars, so a value that moves to another field shows up.
// Only the messages are masked: msgtime, visittime and onsitetime go in as they are, and the
// compared runs must agree on them.
QString dialogLine(const TUserDialog &d) {
    return QStringList{QStringLiteral("dialog"),
                       QString::number(d.id),
                       d.newmsgcnt,
                       d.name,
                       d.phone,
                       d.email,
                       d.comment,
                       d.ip,
                       d.urlfrom,
                       d.urlto,
                       d.view,
                       d.onsitetime,
                       d.pageviews,
                       d.visits,
                       d.msgtime,
                       d.optypemsg,
                       d.visittime,
                       withoutTimes(innerHTML(d.messages))}
        .join(u'|');
}

QString visitorLine(const TUserSB &v) {
    return QStringList{QStringLiteral("visitor"),
                       QString::number(v.id),
                       v.name,
                       v.phone,
                       v.email,
                       v.comment,
                       v.ip,
                       v.urlfrom,
                       v.urlto,
                       v.view,
                       v.onsitetime,
                       v.pageviews,
                       v.visits,
                       v.dialogscnt,
                       v.opname,
                       v.opjpg,
                       v.msgtime,
                       v.visittime}
        .join(u'|');
}

} // namespace

// Mostly reads, but it can make visitor rows take their pending texts, so taking a snapshot may
// update labels.
QStringList consoleSnapshot(Console &console) {
    const AppState &state = console.state;
    TForm4 &form = console.form4;
    QStringList lines;
    lines << QStringLiteral("shown %1 curuser %2 details %3")
                 .arg(state.Conversations.shownId())
                 .arg(state.Conversations.list().curuser)
                 .arg(state.Conversations.detailsId());
    for (const TUserDialog &d : state.Conversations.entries())
        lines << dialogLine(d);
    for (const TUserSB &v : state.Visitors.list())
        lines << visitorLine(v);
    // The id is filled in first and the three texts in a single call, so a "%1" inside a name is
    // not taken for a place marker.
    for (const TOperator &op : state.Operators.list())
        lines << QStringLiteral("operator|%1|%2|%3|%4").arg(op.id).arg(op.name, op.status, op.jpgname);
    for (const TSite &site : state.Sites.list())
        lines << QStringLiteral("site|%1|%2").arg(site.id, site.site);

    // The two visibility flags print as 1 or 0, and the page is named by its object name, not its
    // index.
    lines << QStringLiteral("windows main %1 sign-in %2 page %3")
                 .arg(form.isVisible())
                 .arg(console.signInScreen.form8().isVisible())
                 .arg(form.PageControl1->currentWidget()->objectName());
    lines << QStringLiteral("operator block|%1|%2|%3")
                 .arg(form.Label20->text(), form.Label21->text(),
                      form.Image8->pixmap().isNull() ? "" : "[picture]");
    for (Panel *row : form.dialogsColumn->rows())
        lines << rowLine("dialog row", row);
    // The child call is made for its effect and its result is dropped. It has to precede rowLine,
    // which reads the labels as they stand.
    for (Panel *row : form.visitorsPage->list->rows()) {
        VisitorsList::child(row, 0); // a row out of view takes its pending texts
        lines << rowLine("visitor row", row);
    }
    for (Panel *cell : form.operatorsPage->grid->cells())
        lines << rowLine("operator cell", cell);
    for (Panel *box : form.sitesPage->siteBoxes())
        lines << rowLine("site box", box);

    const ChatPage &page = *form.chatPage;
    // The Tag property is listed next to the text of Edit1, so a change in either one shows; an
    // unset Tag gives an empty field.
    lines << QStringList{QStringLiteral("details"),
                         page.Edit1->text(),
                         page.Edit1->property("Tag").toString(),
                         page.Edit2->text(),
                         page.Edit3->text(),
                         page.Memo2->toPlainText(),
                         page.Label7->text(),
                         page.Label9->text(),
                         page.Label23->text(),
                         page.Label11->text(),
                         page.Label13->text(),
                         page.Label15->text(),
                         page.Label17->text(),
                         page.Label33->text()}
                 .join(u'|');
    // A draft with line breaks stays one entry of the list, so compare entries rather than
    // splitting the joined text.
    lines << QStringLiteral("draft|") + page.Memo1->toPlainText();
    // This is read back from the view, while the dialog lines above come from the model; a view
    // that missed an update therefore differs here alone.
    lines << QStringLiteral("transcript|") + withoutTimes(page.WebBrowser1->ReadTranscript());
    return lines;
}

} // namespace velmora::test
