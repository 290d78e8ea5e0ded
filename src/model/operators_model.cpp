#include "model/operators_model.h"

namespace velmora {

void OperatorsModel::setFilter(const OperatorFilter &filter) {
    filter_ = filter;
    emit filterChanged();
}

void OperatorsModel::clear() {
    list_.clear();
    emit cleared();
}

void OperatorsModel::InsertOpToScrollBox(const TOperators &operators) {
    const qsizetype first = list_.size();
    if (list_.isEmpty())
        list_ = operators; // shared, not copied
    else
        list_.append(operators);
    if (!operators.isEmpty())
        emit added(first);
}

void OperatorsModel::finishListing() {
    emit listed();
}

} // namespace velmora
