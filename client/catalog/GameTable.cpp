#include "client/catalog/GameTable.h"

namespace korvath {

CatalogState& Catalog() {
    static CatalogState state;
    return state;
}

}  // namespace korvath
