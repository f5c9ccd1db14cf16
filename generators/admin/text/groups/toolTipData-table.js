// {{TABLE}} table
{{TABLE}}_addTip=["",spacer+{{ADD}}];

{{TABLE}}_view0Tip=["",spacer+{{VIEW0}}];
{{TABLE}}_view1Tip=["",spacer+{{VIEW1}}];
{{TABLE}}_view2Tip=["",spacer+{{VIEW2}}];
{{TABLE}}_view3Tip=["",spacer+{{VIEW3}}];

{{TABLE}}_edit0Tip=["",spacer+{{EDIT0}}];
{{TABLE}}_edit1Tip=["",spacer+{{EDIT1}}];
{{TABLE}}_edit2Tip=["",spacer+{{EDIT2}}];
{{TABLE}}_edit3Tip=["",spacer+{{EDIT3}}];

{{TABLE}}_delete0Tip=["",spacer+{{DELETE0}}];
{{TABLE}}_delete1Tip=["",spacer+{{DELETE1}}];
{{TABLE}}_delete2Tip=["",spacer+{{DELETE2}}];
{{TABLE}}_delete3Tip=["",spacer+{{DELETE3}}];

