#include "client/social/ChatIdText.h"

#include "client/support/NumberText.h"

#include <limits>

namespace korvath {

std::optional<int32_t> ReadChatId(const QString& text) {
    const std::optional<double> number = WholeNumber(text);
    const std::optional<int64_t> value = number ? RoundToFit<int64_t>(*number) : std::nullopt;
    if (!value || *value < std::numeric_limits<int32_t>::min() || *value > std::numeric_limits<uint32_t>::max())
        return std::nullopt;
    return static_cast<int32_t>(static_cast<uint32_t>(*value));
}

}  // namespace korvath
