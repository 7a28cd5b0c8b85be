#include "App.h"

#include <map>

namespace {
// Templates whose topic is another number; every other template of 3000-3098 and 4000-4017 that is
// not listed in kHelpNoTopic has its own id as topic.
const std::map<unsigned, unsigned>& HelpOtherTopics() {
  static const std::map<unsigned, unsigned> topics = {
      {3077, 3078}, {3078, 3079}, {3081, 3085}, {3082, 3086}, {3083, 3087}, {3084, 3082},
      {3085, 3081}, {3086, 3110}, {3087, 3084}, {3089, 3088}, {3090, 3089}, {3091, 3078},
      {4000, 3103}, {4001, 3104}, {4002, 3105}, {4003, 3099}, {4004, 3100}, {4005, 3101},
      {4006, 3102}, {4007, 3106}, {4008, 3112}, {4009, 3107}, {4010, 3118}, {4011, 3111},
      {4012, 3113}, {4013, 3109}, {4014, 3114}, {4015, 3115}, {4016, 3116}, {4017, 3117}};
  return topics;
}

constexpr unsigned kHelpNoTopic[] = {3003, 3005, 3006, 3008, 3010, 3012, 3020, 3030, 3035,
                                     3038, 3042, 3043, 3044, 3047, 3048, 3050, 3056, 3057,
                                     3059, 3069, 3071, 3072, 3079, 3088, 3097};

// Templates in 3000-3098 that are their own topic are those neither listed with another topic nor
// without one.
unsigned HelpTopicOf(unsigned templateId) {
  if (auto it = HelpOtherTopics().find(templateId); it != HelpOtherTopics().end()) return it->second;
  if (templateId < 3000 || templateId > 3098) return 0;
  for (unsigned none : kHelpNoTopic)
    if (none == templateId) return 0;
  return templateId;
}
}  // namespace

unsigned mapDialogHelpId(unsigned templateId) {
  return HelpTopicOf(templateId) * 65536u;
}
