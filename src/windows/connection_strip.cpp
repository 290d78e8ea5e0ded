/*
 * Shows a red bar while the connection is lost and makes room for it in the window. Each
 * lostChanged signal refreshes the text, then toggles the bar and, unless the window is maximized
 * or full screen, adds its height.
 */
#include "windows/connection_strip.h"

#include "kit/controls.h"
#include "kit/fonts.h"
#include "model/connection_state.h"

#include <utility>

namespace velmora {

ConnectionStrip::ConnectionStrip(const ConnectionState &connection, QWidget *parent)
    : QLabel(parent), connection_(connection) {
    setObjectName(QStringLiteral("ConnectionStrip"));
    setFont(tahomaFont(11));
    setTextColor(this, QColor(0xFF, 0xFF, 0xFF));
    setAlignment(Qt::AlignCenter);
    setFixedHeight(22);
    setAutoFillBackground(true);
    setBackground(this, QColor(0xC0, 0x39, 0x2B));
    hide();
    connect(&connection, &ConnectionState::lostChanged, this, &ConnectionStrip::follow);
}

void ConnectionStrip::follow(bool lost) {
    const QDateTime since = connection_.lastGood();
    setText(since.isValid() ? tr("Нет связи с сервером с %1").arg(since.toString(u"HH:mm:ss"))
                            : tr("Нет связи с сервером"));
    QWidget *main = window();
    // isVisibleTo disregards whether the window itself is hidden, so the comparison also holds
    // then; a repeated state changes only the text.
    if (lost == isVisibleTo(main))
        return;
    setVisible(lost);
    if (lost && !main->isMaximized() && !main->isFullScreen()) {
        grew_ = true;
        main->resize(main->width(), main->height() + height());
    } else if (!lost && std::exchange(grew_, false)) {
        // Only growth made above is undone, and once: exchange clears grew_.
        main->resize(main->width(), main->height() - height());
    }
}

} // namespace velmora
