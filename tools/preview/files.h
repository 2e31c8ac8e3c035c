// Whole-file reads and writes with messages that name the file, and directory trees.
#pragma once

#include <string>
#include <vector>

#include "report/report.h"

bool ReadWholeFile(const std::string& path, std::string* bytes, std::string* error);
bool WriteWholeFile(const std::string& path, const std::string& bytes, std::string* error);
// Creates the directory and its parents as needed; false with errno set on failure.
bool MakeDirectories(const std::string& path);
void RemoveTree(const std::string& path);
// Reads every entry of a directory (not its subdirectories' entries), sorted by name, each as a
// logo file is read (ReadLogoFile: bounded memory, regular files only). An entry that cannot be
// read is kept without bytes, with the reason in its refused; only a directory that cannot be
// read fails.
bool ReadFolderFiles(const std::string& path, std::vector<PackFile>* files, std::string* error);
