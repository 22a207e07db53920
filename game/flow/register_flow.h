// Registers the scene flow's component types (and the loading screen they run behind).
#pragma once

void RegisterFlowTypes();
