SafeHtml::from(safe_html({{VALUE}}))
