#include "app/interface_language.h"

#include <QCoreApplication>
#include <QTranslator>

#include <memory>

namespace velmora {

bool setInterfaceLanguage(const QString &language) {
    static std::unique_ptr<QTranslator> installed;
    if (installed) {
        QCoreApplication::removeTranslator(installed.get());
        installed.reset();
    }
    if (language == QLatin1String("ru"))
        return true;
    if (language != QLatin1String("en"))
        return false;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral(":/i18n/velmora_en.qm")) ||
        !QCoreApplication::installTranslator(translator.get()))
        return false;
    installed = std::move(translator);
    return true;
}

} // namespace velmora
