nl2br(html_value({{VALUE}}))
