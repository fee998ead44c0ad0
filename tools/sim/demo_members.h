#pragma once

#include <QString>

// A member database for trying the program: a few members with Thai names and
// Thai and English alert texts. Returns false when the file cannot be written.
bool writeDemoMembers(const QString& path);
