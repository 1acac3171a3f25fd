/*
 * Fills one filter choice through its setters, moving both texts in.
 */
#include "objects/FilterModel.h"

#include <utility>

FilterModel::FilterModel(std::string id, std::string name, bool selected, int index) {
    setID(std::move(id));
    setName(std::move(name));
    setSelected(selected);
    setIndex(index);
}
