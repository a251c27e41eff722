// Identifiers shared by the resource script and the shell.
#pragma once

// The application icon: the id Windows itself uses for an application's icon.
#define NP_IDI_APP 32512

#define NP_IDD_PROMPT 100
#define NP_IDC_PROMPT_MESSAGE 101
#define NP_IDC_PROMPT_TEXT 102
