safe_html({{VALUE}})
