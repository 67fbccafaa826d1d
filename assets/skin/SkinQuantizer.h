#pragma once

#include <QImage>
#include <QList>
#include <cstdint>
#include <vector>

// Pictures reduced to one shared table of at most 256 colours, as a GIF
// holds them.
struct IndexedFrames {
    std::vector<uint32_t> colours;  // 0xRRGGBB
    std::vector<std::vector<uint8_t>> indices;  // per picture, top row first
};

// Pictures with at most 256 colours keep them exactly; others are reduced by
// median cut. Pure white, the colour window regions cut away, is kept as its
// own entry and no other colour is mapped to it.
IndexedFrames QuantizeFrames(const QList<QImage>& pictures);
