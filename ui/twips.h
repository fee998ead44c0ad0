#pragma once

#include <QRect>
#include <QSize>

// Layouts are drawn up in twips; 15 twips make a pixel at 96 dpi.
constexpr int twips(int t) { return t / 15; }
inline QRect twipRect(int left, int top, int width, int height)
{
    return {twips(left), twips(top), twips(width), twips(height)};
}
inline QSize twipSize(int width, int height) { return {twips(width), twips(height)}; }
