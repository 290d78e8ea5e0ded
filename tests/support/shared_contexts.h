#pragma once

#include <QCoreApplication>

namespace velmora::test {

// The transcript view needs shared GL contexts, and they must be requested before the application
// object exists: a test that includes this header gets them during static initialisation.
inline const bool sharedContexts = [] {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    return true;
}();

} // namespace velmora::test
