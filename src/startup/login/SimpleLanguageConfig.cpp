/*
 * Holds one fixed table, built on the first call and shared by reference; keys match exactly, so
 * "vi-VN" yields "vi" and "id" yields "ind".
 */
#include "startup/login/SimpleLanguageConfig.h"

namespace vg::startup {

const std::map<std::string, std::string>& SimpleLanguageConfig::serverLanguages() {
  static const std::map<std::string, std::string> kLanguages = {
      {"ch", "ch"}, {"zh", "zh"},   {"en", "en"}, {"vi-VN", "vi"}, {"th", "th"},    {"id", "ind"},
      {"ja-JP", "ja"}, {"ko", "ko"}, {"ru", "ru"}, {"pt", "pt"},    {"es", "es"},    {"fr-FR", "fr"},
      {"de", "de"}, {"it", "it"},   {"tr-TR", "tr"}, {"hi", "hi"},  {"pl", "pl"},    {"ar", "ar"},
  };
  return kLanguages;
}

}  // namespace vg::startup
