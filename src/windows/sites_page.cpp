/*
 * Builds the page of site boxes and keeps it in step with SitesModel through three signals: an
 * added site appends a box, a removed one deletes its box and closes the gap, and a clear deletes
 * them all. The order of `boxes_` decides where each box stands. The constructor connects the
 * signals but reads no sites from the model, so the page has to exist before the model is filled.
 * Confirming a removal only emits siteRemovalConfirmed; the box stays until the model reports the
 * site removed.
 */
#include "windows/sites_page.h"

#include "kit/accessible.h"
#include "kit/fonts.h"
#include "service/product.h"

#include <QAction>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace velmora {

namespace {

const QColor kWhite(0xFF, 0xFF, 0xFF);
const QColor kLineColor(0xE3, 0xE5, 0xEA);

// The heading block: a white panel with a one-pixel line along its bottom edge.
class HeadingPanel : public Panel {
public:
    using Panel::Panel;

protected:
    void paintEvent(QPaintEvent *event) override {
        Panel::paintEvent(event);
        QPainter painter(this);
        painter.setPen(kLineColor);
        // Drawn after the base class has painted, so that the fill does not cover it. Panel14 is
        // 68 high, which puts the line at y 67, its last row.
        painter.drawLine(0, height() - 1, width() - 1, height() - 1);
    }
};

} // namespace

SitesPage::SitesPage(const SitesModel &sites, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SitesPage"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    Panel16 = new Panel(this, QStringLiteral("Panel16"), kWhite);
    Panel16->setFixedWidth(49);
    Panel7 = new Panel(this, QStringLiteral("Panel7"), kWhite);
    Panel18 = new Panel(this, QStringLiteral("Panel18"), kWhite);
    Panel18->setFixedWidth(74);
    row->addWidget(Panel16);
    // Only Panel7 stretches; the margins keep their 49 and 74 pixels at any window width.
    row->addWidget(Panel7, 1);
    row->addWidget(Panel18);

    auto *column = new QVBoxLayout(Panel7);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    Panel14 = new HeadingPanel(Panel7, QStringLiteral("Panel14"), kWhite);
    Panel14->setFixedHeight(68);
    ScrollBox3 = new ScrollBox(Panel7, QStringLiteral("ScrollBox3"), kWhite);
    column->addWidget(Panel14);
    column->addWidget(ScrollBox3, 1);
    focusRowsOf(ScrollBox3);

    auto *heading = new QVBoxLayout(Panel14);
    heading->setContentsMargins(0, 0, 0, 0);
    heading->setSpacing(0);
    Label24 = new QLabel(tr("Добавленные сайты:"), Panel14);
    Label24->setObjectName(QStringLiteral("Label24"));
    Label24->setFont(arialFont(14));
    setTextColor(Label24, QColor(0x51, 0x55, 0x67));
    setBackground(Label24, kWhite);
    Label24->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Label24->setFixedHeight(49);
    Panel19 = new Panel(Panel14, QStringLiteral("Panel19"), kLineColor);
    Panel19->setFixedHeight(3);
    heading->addWidget(Label24);
    heading->addWidget(Panel19);
    // Label24 and Panel19 take 49 + 3 = 52 of the 68 pixels; the stretch keeps the other 16 below
    // them, where HeadingPanel draws its line.
    heading->addStretch(1);

    connect(&sites, &SitesModel::cleared, this, &SitesPage::clearSiteBoxes);
    connect(&sites, &SitesModel::added, this, &SitesPage::addSiteBox);
    // An unknown id makes siteBox return null, which removeSiteBox ignores because the list holds
    // no null.
    connect(&sites, &SitesModel::removed, this, [this](qint32 id) { removeSiteBox(siteBox(id)); });
}

Panel *SitesPage::addSiteBox(qint32 id, const QString &domain) {
    auto *box = new Panel(ScrollBox3->content(), QString(), kWhite);
    box->Tag = id;
    // The size is read before the box is appended: with two boxes present the third goes to y 70.
    // A step of 30 leaves 5 pixels between boxes 25 high.
    box->setGeometry(10, 30 * int(boxes_.size()) + 10, 30, 25);
    auto *label = makeLabel(box, QString(), domain, arialFont(13), QColor(0x4B, 0xA9, 0xDF), QPoint(4, 4));
    box->resize(label->width() + 30, 25);

    // The action belongs to the box and is deleted with it, so its connection cannot outlive the
    // box it captures.
    auto *remove = new QAction(tr("Удалить сайт"), box);
    remove->setObjectName(QStringLiteral("removeSiteAction"));
    box->addAction(remove);
    box->setContextMenuPolicy(Qt::ActionsContextMenu);
    makeControl(box, ControlRole::ListItem, domain);
    connect(remove, &QAction::triggered, this, [this, box] { confirmRemoval(box); });

    boxes_.append(box);
    // A child created after its parent was shown stays hidden until it is shown itself.
    box->show();
    ScrollBox3->fitContent();
    ScrollBox3->content()->update();
    return box;
}

void SitesPage::confirmRemoval(Panel *box) {
    // The model may remove the site while the question is open. The guarded pointer then becomes
    // null and a late "Yes" does nothing.
    QPointer<Panel> target(box);
    auto *question = new QMessageBox(QMessageBox::Question, productTitle(),
                                     tr("Удалить сайт %1?").arg(boxLabel(box)->text()),
                                     QMessageBox::Yes | QMessageBox::No, this);
    question->setObjectName(QStringLiteral("confirmSiteRemoval"));
    question->setTextFormat(Qt::PlainText); // the address is shown as it reads
    question->setAttribute(Qt::WA_DeleteOnClose);
    connect(question, &QMessageBox::finished, this, [this, target](int result) {
        if (result == QMessageBox::Yes && target)
            emit siteRemovalConfirmed(boxLabel(target));
    });
    // Returns at once; the answer arrives through `finished`, and the box deletes itself when
    // closed.
    question->open();
}

Panel *SitesPage::siteBox(qint32 id) const {
    for (Panel *box : boxes_)
        if (box->Tag == id)
            return box;
    return nullptr;
}

void SitesPage::removeSiteBox(Panel *box) {
    // A box not in the list is left alone, so nothing is deleted twice.
    if (!boxes_.removeOne(box))
        return;
    // The label sent with siteRemovalConfirmed is a child of the box and dies here, so a receiver
    // must not keep it past the removal.
    delete box;
    placeBoxes();
}

void SitesPage::clearSiteBoxes() {
    qDeleteAll(boxes_);
    boxes_.clear();
    ScrollBox3->fitContent();
}

void SitesPage::setRemovalEnabled(Panel *box, bool enabled) {
    for (QAction *action : box->actions())
        action->setEnabled(enabled);
}

QLabel *SitesPage::boxLabel(Panel *box) {
    return box->findChild<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
}

void SitesPage::placeBoxes() {
    // With three boxes, removing the second moves the third from y 70 to y 40; boxes above the gap
    // are set to the place they already have.
    for (int i = 0; i < boxes_.size(); ++i)
        boxes_[i]->move(10, 30 * i + 10);
    ScrollBox3->fitContent();
    ScrollBox3->content()->update();
}

} // namespace velmora
