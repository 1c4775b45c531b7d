#pragma once

#include "Boletos.h"
#include "report/Document.h"

#include <memory>
#include <vector>

namespace zeltra {

// The slips drawn as the printer would print them: one page per slip, the grid's size (wider
// when an item reaches past its last column), each item in Liberation Mono at its line and
// column, sized so that a character fills a column (1.7 columns in normal width). The
// document is named "Boletos".
std::shared_ptr<report::Document> DocumentoBoletos(const std::vector<FolhaBoleto> &folhas);

} // namespace zeltra
