#pragma once

#include <QByteArray>
#include <QString>

namespace chatsim {

// The two speech-bubble edge pictures a product web host serves for the transcript's styles: "l2" (the
// operator's bubble, its tail at the top left) and "l3" (the visitor's, its tail at the top right), as
// PNG. Empty for any other name.
QByteArray bubbleImagePng(const QString &name);

} // namespace chatsim
