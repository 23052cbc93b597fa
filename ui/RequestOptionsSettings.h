#pragma once

#include "web/RequestOptions.h"

namespace harvina {

class SettingsStore;

// The desktop program keeps its request options in a section of their own,
// "高级选项", apart from the controls of "主界面". Loading leaves every key that
// is missing or out of range at its default.
[[nodiscard]] RequestOptions LoadRequestOptions(SettingsStore& store);
void SaveRequestOptions(SettingsStore& store, const RequestOptions& options);

} // namespace harvina
