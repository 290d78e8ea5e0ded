#pragma once

// What the operator and the model hold at one moment, as lines of text, so that two runs of one
// script can be compared line by line.

#include <QStringList>

namespace velmora {
struct Console;
}

namespace velmora::test {

// The model (conversations, visitors, operators, sites, the shown conversation) and the windows'
// visible texts (rows of the four lists, the chat page, the transcript, the operator block). Time
// stamps in transcripts read "<time>": the operator's own blocks carry the local clock.
QStringList consoleSnapshot(Console &console);

} // namespace velmora::test
