#pragma once

#include "model/records.h"

#include <QObject>

namespace velmora {

// The operators of the latest update as the operators grid lists them (Operators). The only writer of
// them: the poll cycle replaces them every working tick, and the operators page follows the signals.
class OperatorsModel : public QObject {
    Q_OBJECT
public:
    explicit OperatorsModel(QObject *parent = nullptr) : QObject(parent) {}

    // Every operator listed since the list was last emptied, in the order given, whatever the filters.
    const TOperators &list() const { return list_; }
    // The list empties.
    void clear();
    // `operators`, read from the tick's answer, are listed, in their order, after those listed now.
    void add(const TOperators &operators);

signals:
    // The list emptied.
    void cleared();
    // The operators from position `first` of the list on were added.
    void added(qsizetype first);

private:
    TOperators list_;
};

} // namespace velmora
