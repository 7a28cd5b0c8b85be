#pragma once

// Symbols ArticleDb offers to the other deliverables.
#define ARTICLEDB_API __attribute__((visibility("default")))
