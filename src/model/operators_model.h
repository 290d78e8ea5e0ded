#pragma once

#include "model/operator_rules.h"
#include "model/records.h"

#include <QObject>

namespace velmora {

// The operators of the latest update as the operators grid lists them (Operators), and the grid's
// filter. The only writer of them: the poll cycle replaces them every working tick, the operators page
// chooses the filter, and the page follows the signals.
class OperatorsModel : public QObject {
    Q_OBJECT
public:
    explicit OperatorsModel(QObject *parent = nullptr) : QObject(parent) {}

    // Every operator listed since the list was last emptied, in the order given, whatever the filters.
    const TOperators &list() const { return list_; }
    const OperatorFilter &filter() const { return filter_; }
    // The operator chose `filter`: the grid shows the listed operators it lets through.
    void setFilter(const OperatorFilter &filter);

    // The list empties (the filter stays).
    void clear();
    // `operators`, read from the tick's answer, are listed, in their order, after those listed now:
    // the tick's InsertOpToScrollBox for each of them.
    void InsertOpToScrollBox(const TOperators &operators);
    // Every operator of the tick is listed (none, when the tick failed): what views kept of the list
    // before and was not listed again goes.
    void finishListing();

signals:
    // The list emptied.
    void cleared();
    // The operators from position `first` of the list on were added.
    void added(qsizetype first);
    // The list is complete until it next empties.
    void listed();
    void filterChanged();

private:
    TOperators list_;
    OperatorFilter filter_;
};

} // namespace velmora
