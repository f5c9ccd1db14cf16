($cacheMayView({{PARENT}}, {{LOOKUP}}) ? ({{VALUE}}) : '')
