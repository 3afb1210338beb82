#pragma once

// The pictures and help page are compiled into the program's library; a library's resources must
// be registered before their first use. Safe to call any number of times.
void InitResources();
