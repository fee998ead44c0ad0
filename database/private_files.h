#pragma once

#include <QString>

class QFileDevice;

// Member data and the history hold names and phone numbers: the folders the
// program makes for them are its user's alone (0700), and so are the files
// it creates (0600). SQLite gives a database's -wal and -shm files the mode
// of the database. A file that already exists keeps its mode: whoever made
// it chose it.
namespace PrivateFiles {

// Makes the folder and any missing parents; false when it cannot.
bool makeFolder(const QString& path);
// Makes the file's folder, and the file, empty, when it is missing.
bool prepareFile(const QString& path);

// An export being written (a QSaveFile's new copy, open): its user's alone,
// whatever the mode of a file it replaces.
bool keepPrivate(QFileDevice& file);

// A name the user chose (a station's, a server's host or database) made fit
// to be part of a file name: letters, digits, '-' and '_' stay, anything
// else becomes '_', so that no name can lead to another folder.
QString fileNamePart(const QString& name);

} // namespace PrivateFiles
