#include "report/report.h"

LogoFacts InspectLogo(const std::string&) { return {}; }
std::vector<ReportLine> LogoPackReport(const std::string&, const std::vector<PackFile>&, const std::string&) { return {}; }
