// The settings a key that is no setting was likely meant to be: a typing slip away from a key of
// the settings table (a letter wrong, missing or doubled, two letters swapped), case aside.
#pragma once

#include <string>
#include <vector>

// Rows of the settings table (kSettingSize ...) nearest to the key, all equally near; none when
// no key is near enough to be a slip. A key of one or two letters (Y, ...) is a slip only by a
// letter added or left out: any other letter in its place is as likely meant as another key.
std::vector<int> LikelyKeys(const std::string& key);

// "Size", "Size or Side", "Size, Side or Slide" (with "or"; "and" gives "Size, Side and Slide").
std::string KeysInWords(const std::vector<int>& rows, const char* conjunction);
