/*
 * Puts up message boxes that do not block their caller and composes the text for a lost
 * connection.
 */
#include "kit/message_box.h"

#include "service/product.h"

#include <QCoreApplication>

namespace velmora {

QMessageBox *showMessage(QWidget *parent, const QString &text, QMessageBox::Icon icon) {
    auto *box = new QMessageBox(icon, productTitle(), text, QMessageBox::Ok, parent);
    box->setObjectName(QStringLiteral("messageBox"));
    box->setTextFormat(Qt::PlainText); // server texts never render as markup
    // Closing the box destroys it, so a caller that keeps the returned pointer must expect it to
    // become invalid.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->show();
    return box;
}

QString connectionLostText(const QString &digit) {
    return QCoreApplication::translate("MessageBox", "Отсутствует связь с сервером") + digit +
           QStringLiteral("\n\r");
}

} // namespace velmora
