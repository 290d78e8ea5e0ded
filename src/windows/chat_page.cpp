/*
 * Builds the page of the shown conversation and keeps its boxes and transcript in step with the
 * conversations model. Typing flows to the model through draftTyped and detailsEdited; what the
 * model holds flows back through switchTo, fillDetails and clearPage, which raise filling_ so that
 * their own writes are not taken for typing. A send goes from requestSend through the
 * sendRequested signal to Image2Click, which hands the text to ConversationActions. Bans,
 * transfers and saves are only announced by signals. The constructor runs both builders before it
 * connects anything, since the connections use the controls they create.
 */
#include "windows/chat_page.h"

#include "actions/conversation_actions.h"
#include "document/transcript_markup.h"
#include "kit/accessible.h"
#include "kit/displayed_lines.h"
#include "kit/elided_label.h"
#include "kit/find_bar.h"
#include "kit/fonts.h"
#include "kit/pictures.h"
#include "kit/spell_highlighter.h"
#include "kit/transcript_view.h"
#include "model/address_text.h"
#include "model/app_state.h"
#include "model/canned_replies.h"
#include "model/conversation_entry.h"
#include "model/ui_text.h"
#include "service/spell_checker.h"
#include "windows/reply_picker.h"

#include <QCursor>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QShortcut>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

namespace velmora {

namespace {

const QColor kPaneColor(0xE8, 0xE8, 0xE8);
const QColor kWhite(0xFF, 0xFF, 0xFF);
const QColor kButtonShadow(0xA0, 0xA0, 0xA0); // the system's button-shadow colour
// QT_TRANSLATE_NOOP marks the text for the translation tools without translating it: this constant
// is initialised at program start, before a translator is installed. It becomes a string only
// where setVisitorStatus uses it.
const UiText kTyping{"ChatPage", QT_TRANSLATE_NOOP("ChatPage", "Пользователь набирает сообщение...")};
// Goes into the message itself, so it is not passed through tr(): the menu entry of N2 is
// translated, the text it puts in the draft is not.
const QString kGoodbye = QStringLiteral("До свидания!");

// A picture button of a fixed size showing the SVG picture `file`.
ClickLabel *makePictureButton(QWidget *parent, const QString &name, const QString &file, const QRect &rect) {
    auto *image = new ClickLabel(parent);
    image->setObjectName(name);
    // Image3 and Image2 pass an empty QRect() here, because the row layout of Panel25 places them
    // and only their width is fixed; the icons of the details pane pass their final place.
    image->setGeometry(rect);
    image->setAlignment(Qt::AlignCenter);
    showPicture(image, file);
    image->setCursor(Qt::PointingHandCursor);
    return image;
}

QLineEdit *makeEdit(QWidget *parent, const QString &name, const QRect &rect) {
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setGeometry(rect);
    return edit;
}

// Takes and returns the layout so that creating and stripping it fit in one expression. The
// layouts passed in are built on their widget, which owns them.
QBoxLayout *bareLayout(QBoxLayout *layout) {
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

} // namespace

ChatPage::ChatPage(AppState &state, ConversationActions &actions, QWidget *parent)
    : QWidget(parent), state_(state), actions_(actions) {
    setObjectName(QStringLiteral("ChatPage"));
    // Must come before buildDetails(), which takes font() for the values of the details pane.
    setFont(tahomaFont(11));
    resize(922, 580);

    Panel23 = new Panel(this, QStringLiteral("Panel23"));
    Panel6 = new Panel(this, QStringLiteral("Panel6"), kPaneColor);
    // The pane keeps its width and Panel23 takes the rest: at the initial 922 that is 922 - 174 =
    // 748, of which the margins of 73 and 84 leave 591 for the middle column.
    Panel6->setFixedWidth(174);
    auto *columns = bareLayout(new QHBoxLayout(this));
    columns->addWidget(Panel23, 1);
    columns->addWidget(Panel6);

    buildConversation();
    buildDetails();

    // The transcript shown is the shown conversation's, as the model holds it.
    const ConversationsModel &conversations = state_.Conversations;
    // Looks the conversation up at every call instead of capturing an entry, so the answer follows
    // the shown id and no pointer into the model is kept. When nothing is found it yields the
    // markup of an empty transcript.
    WebBrowser1->setSource([this] {
        const TUserDialog *shown = state_.Conversations.find(state_.Conversations.shownId());
        return innerHTML(shown ? shown->messages : TranscriptMessages());
    });
    // `first` is the index of the first new message, so only the blocks from there on are built
    // and the rest of the transcript stays. Conversations out of view need nothing here: switchTo
    // builds their whole transcript.
    connect(&conversations, &ConversationsModel::transcriptAppended, this,
            [this](qint32 id, qsizetype first, bool fromServer) {
                const TUserDialog *entry = state_.Conversations.find(id);
                if (!entry || id != state_.Conversations.shownId())
                    return;
                WebBrowser1->AppendTranscript(messageBlocks(entry->messages, first));
                // Only an append flagged as the server's refills the details pane; for the others
                // the boxes are left alone while the operator may be typing in them.
                if (fromServer)
                    fillDetails(*entry);
            });
    connect(&conversations, &ConversationsModel::messageChanged, this, [this](qint32 id, quint64 messageId) {
        const TUserDialog *entry = state_.Conversations.find(id);
        if (!entry || id != state_.Conversations.shownId())
            return;
        // Searches from the newest message back. The index found is also used as the block number,
        // so the view must hold one block for each message, in the same order. The signed index
        // lets an empty list start at -1 and skip the loop.
        for (qsizetype at = entry->messages.size() - 1; at >= 0; --at)
            if (entry->messages.at(at).id == messageId)
                return WebBrowser1->replaceBlock(at, messageBlock(entry->messages.at(at)));
    });
    // A conversation that ends while shown takes its transcript with it.
    connect(&conversations, &ConversationsModel::shownChanged, this, [this](qint32 id) {
        findBar->close(); // what it found was in the conversation shown before
        // Only the end of showing needs work here; for a conversation that comes into view
        // switchTo renders the transcript itself.
        if (id < 0)
            WebBrowser1->ShowTranscript(WebBrowser1->ReadTranscript());
    });
    // The boxes are the shown conversation's details: what the operator has there stays, as the
    // switch that follows an opening from the visitor card keeps it.
    connect(&conversations, &ConversationsModel::shownDetailsReplaced, this, &ChatPage::detailsEdited);
    connect(&conversations, &ConversationsModel::shownDraftGivenBack, this, [this](const QString &typed) {
        // Inserted at the start, so the operator's cursor stays where it is in what was typed since.
        QTextCursor start(Memo1->document());
        // With "B" typed since and "A" given back the box reads "A", a line break, "B"; an empty
        // box gets "A" alone. filling_ stays down, so textChanged carries the joined text to the
        // model as the new draft.
        start.insertText(Memo1->document()->isEmpty() ? typed : typed + u'\n');
    });
    // The conversation id is ignored: a ban in flight for one conversation turns the ban controls
    // off whichever is shown. Kinds other than Ban and Save change no control here.
    connect(&actions_, &ConversationActions::inFlightChanged, this,
            [this](ActionKind kind, qint32, bool busy) {
                if (kind == ActionKind::Ban)
                    setBanEnabled(!busy);
                else if (kind == ActionKind::Save)
                    Button2->setEnabled(!busy);
            });
    // Connected after the builders, so that the text buildConversation puts into Memo1 is not
    // reported back as typed.
    connect(Memo1, &QTextEdit::textChanged, this, &ChatPage::draftTyped);
    for (QLineEdit *box : {Edit1, Edit2, Edit3})
        connect(box, &QLineEdit::textChanged, this, &ChatPage::detailsEdited);
    connect(Memo2, &QPlainTextEdit::textChanged, this, &ChatPage::detailsEdited);
    // The task is dropped on purpose: a QCoro task starts at once and runs to its end without its
    // handle.
    connect(this, &ChatPage::sendRequested, this, [this] { (void)Image2Click(); });
    connect(Image2, &ClickLabel::clicked, this, &ChatPage::requestSend);
    connect(Image3, &ClickLabel::clicked, this, &ChatPage::Image3Click);
    connect(Image3, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu2->popup(Image3->mapToGlobal(pos)); });
    connect(N1, &QAction::triggered, this, &ChatPage::N1Click);
    connect(N2, &QAction::triggered, this, &ChatPage::N2Click);
    for (ClickLabel *ban : {Label19, Image7})
        connect(ban, &ClickLabel::clicked, this, &ChatPage::banClicked);
    for (ClickLabel *transfer : {Label18, Image6})
        connect(transfer, &ClickLabel::clicked, this, &ChatPage::transferClicked);
    connect(Button2, &QPushButton::clicked, this, &ChatPage::saveClicked);
}

void ChatPage::buildConversation() {
    Panel22 = new Panel(Panel23, QStringLiteral("Panel22"), kWhite);
    Panel22->setFixedWidth(73);
    Panel24 = new Panel(Panel23, QStringLiteral("Panel24"));
    Panel9 = new Panel(Panel23, QStringLiteral("Panel9"), kWhite);
    Panel9->setFixedWidth(84);
    auto *row = bareLayout(new QHBoxLayout(Panel23));
    row->addWidget(Panel22);
    row->addWidget(Panel24, 1);
    row->addWidget(Panel9);

    WebBrowser1 = new TranscriptView(Panel24);
    WebBrowser1->setAccessibleName(tr("Переписка"));
    findBar = new FindBar(WebBrowser1);
    // The shortcut works only while the focus is on the page or a child of it; the default context
    // would answer anywhere in the window.
    auto *find = new QShortcut(QKeySequence::Find, this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(find, &QShortcut::activated, findBar, &FindBar::open);
    connect(findBar, &FindBar::closed, this, [this] { Memo1->setFocus(Qt::OtherFocusReason); });
    Panel8 = new Panel(Panel24, QStringLiteral("Panel8"), kWhite);
    Panel8->setFixedHeight(26);
    Panel25 = new Panel(Panel24, QStringLiteral("Panel25"), QColor(), Panel::Bevel::Lowered);
    Panel25->setFixedHeight(88);
    Panel10 = new Panel(Panel24, QStringLiteral("Panel10"), kWhite);
    Panel10->setFixedHeight(55);
    // Only the transcript stretches. At the initial height it gets 580 - 26 - 88 - 55 = 411.
    auto *column = bareLayout(new QVBoxLayout(Panel24));
    column->addWidget(WebBrowser1, 1);
    column->addWidget(Panel8);
    column->addWidget(Panel25);
    column->addWidget(Panel10);

    Label33 = new ElidedLabel(Panel8);
    Label33->setObjectName(QStringLiteral("Label33"));
    Label33->setTextFormat(Qt::PlainText);
    Label33->setFont(arialCellFont(15));
    Label33->setAlignment(Qt::AlignCenter);
    setTextColor(Label33, kButtonShadow);
    bareLayout(new QVBoxLayout(Panel8))->addWidget(Label33);

    Image3 = makePictureButton(Panel25, QStringLiteral("Image3"), QStringLiteral("phrases"), QRect());
    Image3->setFixedWidth(23);
    Image3->setContextMenuPolicy(Qt::CustomContextMenu);
    makeControl(Image3, ControlRole::MenuButton, tr("Быстрые фразы"));
    Memo1 = new QTextEdit(Panel25);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setFrameShape(QFrame::NoFrame);
    // Pasted text loses its formatting on the way in, as the draft is read with toPlainText() and
    // could not keep it.
    Memo1->setAcceptRichText(false);
    Memo1->setFont(tahomaFont(15));
    // The wrapping shapes what is sent, not just what is seen: displayedLines() counts wrapped
    // rows as lines and Image2Click passes them to send(). A scroll bar that is always on keeps
    // the width, and with it the breaks, the same whether or not the text overflows. A change of
    // font, margin or wrap mode moves the breaks too.
    Memo1->setLineWrapMode(QTextEdit::WidgetWidth);
    Memo1->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->document()->setDocumentMargin(2);
    Memo1->setPlainText(state_.Conversations.draft()); // the greeting, before anything is shown
    // Lets eventFilter see the keys before the box does, so that it can take Enter, "/" and Ctrl+K
    // for itself.
    Memo1->installEventFilter(this);
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
    Memo1->setAccessibleName(tr("Сообщение"));
    // A tab is nothing an operator sends: Tab goes on to the next control (Ctrl+Tab stays the switch
    // between conversations).
    Memo1->setTabChangesFocus(true);
    connect(Memo1, &QWidget::customContextMenuRequested, this, &ChatPage::showBoxMenu);
    Image2 = makePictureButton(Panel25, QStringLiteral("Image2"), QStringLiteral("send"), QRect());
    Image2->setFixedWidth(20);
    makeControl(Image2, ControlRole::Button, tr("Отправить"));
    auto *message = bareLayout(new QHBoxLayout(Panel25));
    message->addWidget(Image3);
    message->addWidget(Memo1, 1);
    message->addWidget(Image2);

    replyPicker = new ReplyPicker(this);
    connect(replyPicker, &ReplyPicker::chosen, this, &ChatPage::insertReply);

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    N1 = PopupMenu2->addAction(tr("Здравствуйте"));
    N1->setObjectName(QStringLiteral("N1"));
    N2 = PopupMenu2->addAction(tr("До свидания"));
    N2->setObjectName(QStringLiteral("N2"));
}

// Places everything by fixed coordinates inside the 174 wide pane, without a layout: a control
// that grows or moves needs its neighbours moved by hand.
void ChatPage::buildDetails() {
    QWidget *pane = Panel6;
    const QFont captionFont = tahomaFont(11);
    const QFont valueFont = font();
    auto caption = [&](const char *name, const QString &text, QPoint pos) {
        return makeLabel(pane, QLatin1String(name), text, captionFont, kButtonShadow, pos);
    };
    auto value = [&](const char *name, QPoint pos) {
        return makeLabel(pane, QLatin1String(name), QString(), valueFont, QColor(), pos);
    };

    Edit1 = makeEdit(pane, QStringLiteral("Edit1"), QRect(16, 16, 137, 21));
    Edit1->setAccessibleName(tr("Имя посетителя"));
    Image4 = makePicture(pane, QStringLiteral("Image4"), QStringLiteral("phone"), QRect(16, 45, 16, 16));
    Edit2 = makeEdit(pane, QStringLiteral("Edit2"), QRect(39, 43, 114, 21));
    Edit2->setAccessibleName(kPhonePlaceholder);
    Image5 = makePicture(pane, QStringLiteral("Image5"), QStringLiteral("email"), QRect(16, 73, 16, 16));
    Edit3 = makeEdit(pane, QStringLiteral("Edit3"), QRect(39, 70, 114, 21));
    Edit3->setAccessibleName(tr("Email"));
    Memo2 = new QPlainTextEdit(pane);
    Memo2->setObjectName(QStringLiteral("Memo2"));
    Memo2->setGeometry(16, 97, 137, 89);
    Memo2->setAccessibleName(tr("Комментарий"));
    Memo2->setTabChangesFocus(true);
    Button2 = new QPushButton(tr("Сохранить"), pane);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(80, 192, 75, 25);
    Button2->hide();

    Label6 = caption("Label6", tr("IP пользователя:"), {16, 223});
    Label7 = value("Label7", {16, 242});
    Label8 = caption("Label8", tr("Откуда пришёл:"), {16, 261});
    Label9 = value("Label9", {16, 280});
    Label22 = caption("Label22", tr("Куда пришёл:"), {17, 298});
    Label23 = value("Label23", {18, 314});
    Label10 = caption("Label10", tr("Просматривает:"), {16, 331});
    Label11 = value("Label11", {16, 350});
    Label11->setWordWrap(true);
    Label11->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // This value wraps in a fixed box, so it is filled with plain setText() where the one-line
    // values use setSizedText(). The box ends at 350 + 36 = 386, just above the separator at 387.
    Label11->setGeometry(16, 350, 137, 36);
    Panel12 = new Panel(pane, QStringLiteral("Panel12"), QColor(), Panel::Bevel::Lowered);
    Panel12->setGeometry(16, 387, 137, 2);
    Label12 = caption("Label12", tr("На сайте:"), {16, 392});
    Label13 = value("Label13", {16, 411});
    Label14 = caption("Label14", tr("Просмотрено страниц: "), {16, 430});
    Label15 = value("Label15", {139, 430});
    Label16 = caption("Label16", tr("Визитов: "), {16, 449});
    Label17 = value("Label17", {70, 449});
    Panel13 = new Panel(pane, QStringLiteral("Panel13"), QColor(), Panel::Bevel::Lowered);
    Panel13->setGeometry(16, 468, 137, 4);

    Image6 =
        makePictureButton(pane, QStringLiteral("Image6"), QStringLiteral("transfer"), QRect(16, 485, 16, 16));
    Label18 = makeLabel<ClickLabel>(pane, QStringLiteral("Label18"), tr("Передать диалог"), valueFont,
                                    QColor(), {35, 487});
    Label18->setCursor(Qt::PointingHandCursor);
    // The icons answer a click as their texts do; the texts are the stops of Tab.
    makeControl(Image6, ControlRole::Button, Label18->text(), false);
    makeControl(Label18, ControlRole::Button);
    Image7 = makePictureButton(pane, QStringLiteral("Image7"), QStringLiteral("ban"), QRect(17, 505, 16, 16));
    Label19 =
        makeLabel<ClickLabel>(pane, QStringLiteral("Label19"), tr("Блок"), valueFont, QColor(), {36, 505});
    Label19->setCursor(Qt::PointingHandCursor);
    makeControl(Image7, ControlRole::Button, Label19->text(), false);
    makeControl(Label19, ControlRole::Button);
}

QStringList ChatPage::displayedLines() const {
    return linesAsShown(Memo1);
}

void ChatPage::fillDetails(const TUserDialog &entry) {
    // Setting the boxes fires their textChanged. Without the flag the first setText() would make
    // detailsEdited write the new name together with the old phone, e-mail and comment into the
    // model.
    const QScopedValueRollback filling(filling_, true);
    Edit1->setText(entry.name);
    // A dynamic property: the name box carries the id of the conversation the pane was filled
    // from.
    Edit1->setProperty("Tag", entry.id);
    Edit2->setText(entry.phone);
    Edit3->setText(entry.email);
    Memo2->setPlainText(entry.comment);
    setSizedText(Label7, entry.ip);
    setSizedText(Label9, addressForPeople(entry.urlfrom));
    setSizedText(Label23, entry.urlto);
    Label11->setText(entry.view);
    setSizedText(Label13, entry.onsitetime);
    setSizedText(Label15, entry.pageviews);
    setSizedText(Label17, entry.visits);
}

void ChatPage::clearPage() {
    // Covers the whole method. fillDetails raises the flag again and on leaving restores the value
    // it found, here true, so the guard still holds after that call.
    const QScopedValueRollback filling(filling_, true);
    Memo1->setPlainText(state_.Conversations.draft());
    fillDetails(TUserDialog{});
    Label33->clear();
    WebBrowser1->ShowTranscript(WebBrowser1->ReadTranscript());
}

// Writes labels only, no boxes, so filling_ is not needed. `usrtyping` is text: "1" shows the
// typing notice, and any other value, the empty one included, clears it.
void ChatPage::setVisitorStatus(const TUserTyping &status) {
    Label11->setText(status.watch);
    setSizedText(Label13, status.onsitetime);
    setSizedText(Label15, status.pageviews);
    Label33->setText(status.usrtyping == u"1" ? kTyping : QString());
}

void ChatPage::requestSend() {
    if (state_.Conversations.shownId() < 0)
        return;
    emit sendRequested();
}

QCoro::Task<> ChatPage::Image2Click() {
    // Taken before anything else, because the operator may switch conversations while the post is
    // awaited. The check is repeated from requestSend since this slot can also be called directly.
    const qint32 recipient = state_.Conversations.shownId();
    if (recipient < 0)
        co_return;
    // Both forms must be read before clear(), which empties the box and, through draftTyped, the
    // draft in the model. `lines` has a break at each wrapped row, `typed` only those the operator
    // made.
    const QStringList lines = displayedLines();
    const QString typed = Memo1->toPlainText();
    Memo1->clear();
    co_await actions_.send(recipient, lines, typed);
}

void ChatPage::draftTyped() {
    if (!filling_)
        state_.Conversations.setDraft(Memo1->toPlainText());
}

void ChatPage::detailsEdited() {
    if (!filling_)
        state_.Conversations.editDetails(Edit1->text(), Edit2->text(), Edit3->text(), Memo2->toPlainText());
}

// An unknown id leaves the page as it is. The model switches before the boxes are filled, so that
// whatever is typed afterwards is written to the new conversation.
void ChatPage::switchTo(qint32 id) {
    if (!state_.Conversations.find(id))
        return;
    state_.Conversations.show(id);
    // Looked up again after show(), which changes the model and notifies its listeners, rather
    // than keeping a pointer from before. The dereference relies on show() leaving the
    // conversation in the model.
    const TUserDialog *entry = state_.Conversations.find(id);
    fillDetails(*entry);
    {
        // The inner scope ends the guard right after the draft is loaded; were it to last longer,
        // a change in the box would not reach the model.
        const QScopedValueRollback filling(filling_, true);
        Memo1->setPlainText(entry->optypemsg);
    }
    WebBrowser1->ShowTranscript(innerHTML(entry->messages));
    // The operator answers next: the message box takes the keyboard, its caret after the draft.
    Memo1->moveCursor(QTextCursor::End);
    Memo1->setFocus(Qt::OtherFocusReason);
}

// The icon and its text act as one control, so they are switched together.
void ChatPage::setBanEnabled(bool enabled) {
    Label19->setEnabled(enabled);
    Image7->setEnabled(enabled);
}

void ChatPage::Image3Click() {
    PopupMenu2->popup(QCursor::pos());
}

void ChatPage::N1Click() {
    // Replaces whatever was typed, and setPlainText() also resets the undo history. filling_ stays
    // down, so the model takes the phrase as the new draft.
    Memo1->setPlainText(kGreeting);
}

void ChatPage::N2Click() {
    Memo1->setPlainText(kGoodbye);
}

void ChatPage::setSpellChecker(SpellChecker *checker) {
    // The pointer is kept, not owned, so the checker must outlive its use here. Null turns off the
    // loading of dictionaries and the spelling actions of the menu, which both test spell_.
    spell_ = checker;
    if (checker)
        new SpellHighlighter(Memo1->document(), *checker);
}

void ChatPage::showBoxMenu(const QPoint &pos) {
    QMenu *menu = Memo1->createStandardContextMenu(pos);
    menu->setObjectName(QStringLiteral("boxMenu"));
    // createStandardContextMenu() leaves the menu to its caller, and popup() returns while it is
    // still open, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (spell_)
        addSpellActions(menu, Memo1, pos, *spell_);
    // For a scroll area such as QTextEdit the requested position is relative to the viewport, not
    // to the frame around it.
    menu->popup(Memo1->viewport()->mapToGlobal(pos));
}

void ChatPage::closeTools() {
    findBar->close();
    replyPicker->hide();
}

void ChatPage::setReplies(const CannedRepliesModel *replies, std::function<QString()> operatorName) {
    // Keeps a pointer, so the list is read afresh each time the picker opens; null turns off both
    // "/" and Ctrl+K. The name is a function for the same reason: it is asked at each insertion.
    replies_ = replies;
    operatorName_ = std::move(operatorName);
}

void ChatPage::openReplyPicker(int slashAt) {
    if (!replies_)
        return;
    // Remembered because the choice arrives later, through the picker's signal, when insertReply
    // must know whether there is a "/" to replace.
    slashAt_ = slashAt;
    const TUserDialog *shown = state_.Conversations.find(state_.Conversations.shownId());
    replyPicker->open(replies_->replies(), shown ? shown->urlto.str() : QString(), Memo1);
}

void ChatPage::insertReply(const CannedReply &reply) {
    const TUserDialog *shown = state_.Conversations.find(state_.Conversations.shownId());
    const PlaceholderValues values{.name = shown ? shown->name.str() : QString(),
                                   .site = shown ? siteDomain(shown->urlto.str()) : QString(),
                                   .operatorName = operatorName_ ? operatorName_() : QString()};
    QTextCursor cursor = Memo1->textCursor();
    // Replaces the "/" only if nothing moved meanwhile: typed at 0, it needs the caret at 1, no
    // selection and a "/" still at 0. Otherwise the reply goes in at the caret and the "/" stays.
    // The test for -1 comes first, so characterAt() is not asked for a negative position.
    if (slashAt_ >= 0 && cursor.position() == slashAt_ + 1 && !cursor.hasSelection() &&
        Memo1->document()->characterAt(slashAt_) == u'/') {
        // The first call moves caret and anchor together, the second leaves the anchor behind,
        // which selects the one character.
        cursor.setPosition(slashAt_);
        cursor.setPosition(slashAt_ + 1, QTextCursor::KeepAnchor);
    }
    // insertText() replaces the selection: the "/" selected above, or text the operator had
    // selected before Ctrl+K.
    cursor.insertText(fillPlaceholders(reply.text, values));
    // textCursor() returned a copy; setting it back puts the caret after the inserted reply.
    Memo1->setTextCursor(cursor);
    Memo1->setFocus(Qt::PopupFocusReason);
}

// Returning true keeps the key from Memo1; whatever falls through is handled by the box as usual.
bool ChatPage::eventFilter(QObject *watched, QEvent *event) {
    if (watched == Memo1 && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // The Enter of the number pad carries KeypadModifier; left in, it would fail the
        // comparison with NoModifier below and not count as a plain Enter.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        // The dictionaries are read when the operator first types, not for a console that only shows.
        if (spell_ && !key->text().isEmpty())
            spell_->load();
        if (key->key() == Qt::Key_K && modifiers == Qt::ControlModifier && replies_) {
            openReplyPicker(-1);
            return true;
        }
        // "/" typed into an empty box goes in, and opens the picker: a message may still begin with it.
        if (key->text() == QStringLiteral("/") && Memo1->document()->isEmpty() && replies_) {
            // The key is consumed, so the character is put in by hand, and before the picker
            // opens: the box was empty, hence position 0. Comparing the key's text rather than its
            // code works on any keyboard layout.
            Memo1->insertPlainText(QStringLiteral("/"));
            openReplyPicker(0);
            return true;
        }
        // Ctrl+Enter always sends. When the operator chose Enter to send, Shift+Enter breaks the line
        // as Enter otherwise does.
        if (enter && modifiers.testFlag(Qt::ControlModifier)) {
            requestSend();
            return true;
        }
        // Read at each key press, so a changed preference applies at once. With it off, Enter
        // falls through and the box breaks the line.
        if (enter && state_.Preferences.value().enterSends) {
            if (modifiers == Qt::NoModifier)
                requestSend();
            else if (modifiers == Qt::ShiftModifier) {
                QTextCursor cursor = Memo1->textCursor();
                // Starts a new block, as a plain Enter in the box does; QTextEdit itself would
                // answer Shift+Enter with a line separator inside the block.
                cursor.insertBlock();
                Memo1->setTextCursor(cursor);
            } else
                return QWidget::eventFilter(watched, event);
            // The key is consumed even when requestSend finds no conversation shown: Enter then
            // neither sends nor breaks the line.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace velmora
