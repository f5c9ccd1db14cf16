SafeHtml::lines({{VALUE}})
