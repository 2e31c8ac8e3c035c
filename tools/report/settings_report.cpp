#include "report/report.h"

std::vector<ReportLine> SettingsReport(const std::string&, const std::string&, int, int, ReadSettings*) { return {}; }
