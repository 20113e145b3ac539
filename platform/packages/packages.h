// Start-up of the engine packages: each system joins the frame loop once, through this call
// made by the engine's boot (calling it again changes nothing).
#pragma once

void InitPackages();
